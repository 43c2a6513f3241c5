#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace sharpener {

// The friendly-message rule recognises a trace by this first line.
inline constexpr std::string_view STACK_TRACE_HEADER = "Traceback (most recent call last):";

// The calls leading to the caller, outermost first, one readable line each. skipFrames drops that
// many innermost frames besides this function itself.
std::vector<std::string> captureCallChain(int skipFrames = 0);

// "type: message" of an error, the type demangled; "unknown error" when there is none.
std::string describeException(std::exception_ptr error);

// The header line, the chain of calls that raised the error (outermost first, taken at the throw;
// for an error made without a throw, the chain to this call) indented by two spaces, and last
// the described error; lines end in '\n'.
std::string formatStackTrace(std::exception_ptr error);

}  // namespace sharpener
