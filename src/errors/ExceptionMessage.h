#pragma once
#include <exception>
#include <string>

namespace sharpener {

// The text an error box puts in "{error}": the error's own message, "unknown error" for
// something that is not a std::exception, and `fallback` when there is no error at all.
std::string exceptionMessage(std::exception_ptr error, const std::string& fallback = "unknown error");

}  // namespace sharpener
