#pragma once
#include <filesystem>

namespace sharpener {

// The running executable, absolute with links resolved; empty when the system cannot say.
std::filesystem::path executablePath();

}  // namespace sharpener
