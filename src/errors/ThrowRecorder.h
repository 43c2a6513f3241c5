#pragma once

// What the platform's throw hooks call; see ThrowTrace.cpp.
namespace sharpener {

// Takes the call chain of the throw now under way; the hook must call this directly.
void recordThrow(const void* object) noexcept;

// A new exception object at this address: an older record for it no longer applies.
void forgetThrow(const void* object) noexcept;

}  // namespace sharpener
