#include "desktop/ProcessShell.h"

#include <string>

#include "desktop/DesktopConstants.h"
#include "desktop/NativeWindows.h"

namespace sharpener {

void _enable_windows_dpi_awareness() { _enable_windows_dpi_awareness(nativeWindows()); }

void _enable_windows_dpi_awareness(NativeWindows& native) {
    try {
        if (!native.isWindowsSystem()) return;
    } catch (...) {
        return;
    }
    try {
        // The result is not looked at: a process that is already aware stays so.
        native.setProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE);
        return;
    } catch (...) {
        // No per-monitor support in shcore: the system-wide awareness of user32 instead.
    }
    try {
        native.setProcessDPIAware();
    } catch (...) {
    }
}

void _set_windows_app_id() { _set_windows_app_id(nativeWindows()); }

void _set_windows_app_id(NativeWindows& native) {
    try {
        if (!native.isWindowsSystem()) return;
        native.setCurrentProcessExplicitAppUserModelID(std::string(KRV_APP_USER_MODEL_ID));
    } catch (...) {
    }
}

}  // namespace sharpener
