/*
 * Supplies the Win32 native layer, a new object on each call.
 */
#include "desktop/SystemNativeWindows.h"
#include "desktop/Win32NativeWindows.h"

namespace sharpener {

std::shared_ptr<NativeWindows> systemNativeWindows() { return std::make_shared<Win32NativeWindows>(); }

}  // namespace sharpener
