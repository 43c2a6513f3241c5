#pragma once
#include <exception>
#include <vector>

namespace sharpener {

// Return addresses of the calls that led to the throw of this error, innermost first, as taken
// when it was thrown (on any thread). Empty when none was taken: the error was made without a
// throw, the platform offers no capture, or the record has been overwritten by many later throws.
std::vector<void*> throwFramesOf(const std::exception_ptr& error);

}  // namespace sharpener
