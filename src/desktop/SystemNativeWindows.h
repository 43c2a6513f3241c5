#pragma once
#include <memory>

#include "desktop/NativeWindows.h"

namespace sharpener {

// The native layer of the system built for: Win32 on Windows, the no-op one elsewhere.
std::shared_ptr<NativeWindows> systemNativeWindows();

}  // namespace sharpener
