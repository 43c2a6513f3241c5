#pragma once
#include <string>
#include <vector>

// The platform half of the stack trace: taking return addresses and naming them.
namespace sharpener {

// Return addresses of the calls leading to the caller of this function, innermost first;
// skipFrames drops that many more innermost frames. Takes at most `capacity` into `frames` and
// gives the count; allocates nothing, so a throw may call it while memory is exhausted.
int captureReturnAddresses(void** frames, int capacity, int skipFrames) noexcept;

// The same as a list.
std::vector<void*> captureReturnAddresses(int skipFrames);

// One readable line for a return address: the function's name where the module tells it,
// otherwise the module and the offset into it.
std::string readableFrame(void* returnAddress);

// A C++ name in its source form; the name itself when it is not a mangled one.
std::string demangle(const char* name);

}  // namespace sharpener
