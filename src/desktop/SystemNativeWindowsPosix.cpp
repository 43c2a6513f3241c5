/*
 * Supplies the do-nothing native layer, a new object on each call.
 */
#include "desktop/NoOpNativeWindows.h"
#include "desktop/SystemNativeWindows.h"

namespace sharpener {

std::shared_ptr<NativeWindows> systemNativeWindows() { return std::make_shared<NoOpNativeWindows>(); }

}  // namespace sharpener
