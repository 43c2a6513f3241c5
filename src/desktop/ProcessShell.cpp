#include "desktop/ProcessShell.h"

#include <string>

#include "base/BestEffort.h"
#include "desktop/DesktopConstants.h"
#include "desktop/NativeWindows.h"

namespace sharpener {

void _enable_windows_dpi_awareness() { _enable_windows_dpi_awareness(nativeWindows()); }

void _enable_windows_dpi_awareness(NativeWindows& native) {
    bool windows = false;
    bestEffort([&] { windows = native.isWindowsSystem(); });
    if (!windows) return;
    bool perMonitor = false;
    bestEffort([&] {
        // The result is not looked at: a process that is already aware stays so.
        native.setProcessDpiAwareness(kProcessPerMonitorDpiAware);
        perMonitor = true;
    });
    // No per-monitor support in shcore: the system-wide awareness of user32 instead.
    if (!perMonitor) bestEffort([&] { native.setProcessDPIAware(); });
}

void _set_windows_app_id() { _set_windows_app_id(nativeWindows()); }

void _set_windows_app_id(NativeWindows& native) {
    bestEffort([&] {
        if (!native.isWindowsSystem()) return;
        native.setCurrentProcessExplicitAppUserModelID(std::string(KRV_APP_USER_MODEL_ID));
    });
}

}  // namespace sharpener
