#pragma once
#include <functional>
#include <string_view>

namespace sharpener {

// Lines for whoever diagnoses a fallback (a missing flag picture, an unreadable catalog): off by
// default, so the program's standard error keeps only what users are meant to see. Setting the
// environment variable SHARPENER_DEBUG to a non-empty value sends them to standard error.
inline constexpr const char* kDebugLogVariable = "SHARPENER_DEBUG";

// Writes one line; never throws, from any thread.
void debugLog(std::string_view line) noexcept;
// Whether lines go anywhere, so that callers build none for nobody.
bool debugLogEnabled() noexcept;

// Tests catch the lines; an empty function restores the default.
using DebugLogSink = std::function<void(std::string_view line)>;
void setDebugLogSink(DebugLogSink sink);

}  // namespace sharpener
