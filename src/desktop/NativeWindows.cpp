/*
 * Holds the process-wide native layer, created from the system's own on first use and replaceable
 * later.
 */
#include "desktop/NativeWindows.h"

#include "desktop/SystemNativeWindows.h"

namespace sharpener {

namespace {
std::shared_ptr<NativeWindows>& slot() {
    static std::shared_ptr<NativeWindows> instance = systemNativeWindows();
    return instance;
}
}  // namespace

NativeWindows& nativeWindows() { return *slot(); }

void setNativeWindows(std::shared_ptr<NativeWindows> native) {
    // Null is ignored and the present layer stays, because nativeWindows() dereferences the
    // pointer unchecked.
    if (native) slot() = std::move(native);
}

}  // namespace sharpener
