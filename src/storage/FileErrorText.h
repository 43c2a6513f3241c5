#pragma once
#include <string>
#include <system_error>

namespace sharpener {

// A file-system failure in words a user can act on ("the disk is full"), else the system's
// own text.
std::string fileErrorText(const std::error_code& error);

}  // namespace sharpener
