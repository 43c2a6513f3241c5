#pragma once
#include <filesystem>

namespace sharpener {

// Whether Windows keeps the file name for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any
// extension and in any case), so that "NUL.png" reaches no file at all. Always false elsewhere,
// where these are ordinary names.
bool isReservedDeviceName(const std::filesystem::path& file);

}  // namespace sharpener
