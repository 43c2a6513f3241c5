#include "desktop/NativeWindows.h"

#include "desktop/NoOpNativeWindows.h"
#ifdef _WIN32
#include "desktop/Win32NativeWindows.h"
#endif

namespace sharpener {

namespace {
std::shared_ptr<NativeWindows>& slot() {
#ifdef _WIN32
    static std::shared_ptr<NativeWindows> instance = std::make_shared<Win32NativeWindows>();
#else
    static std::shared_ptr<NativeWindows> instance = std::make_shared<NoOpNativeWindows>();
#endif
    return instance;
}
}  // namespace

NativeWindows& nativeWindows() { return *slot(); }

void setNativeWindows(std::shared_ptr<NativeWindows> native) {
    if (native) slot() = std::move(native);
}

}  // namespace sharpener
