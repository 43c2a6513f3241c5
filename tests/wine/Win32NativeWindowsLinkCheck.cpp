// Links the Win32 native layer against the Windows import libraries without Qt, so a missing
// entry point or library shows in every test run rather than in the first Windows build of the
// window. Running it asks Windows (or Wine) for a few harmless values.
#include <cstdio>

#include "desktop/DesktopConstants.h"
#include "desktop/Win32NativeWindows.h"

namespace sharpener {
// The one member that needs Qt; the window's build takes the real one.
NativeHandle Win32NativeWindows::frameHandle(QWidget*) { return 0; }
}  // namespace sharpener

int main() {
    sharpener::Win32NativeWindows native;
    sharpener::NativeWindows& layer = native;
    const int icon = layer.getSystemMetrics(sharpener::kSmCxIcon);
    const auto monitor = layer.monitorFromWindow(0, sharpener::kMonitorDefaultToPrimary);
    std::printf("Win32 layer: windows system %d, icon width %d, primary monitor %s\n",
                layer.isWindowsSystem() ? 1 : 0, icon, monitor != 0 ? "found" : "none");
    return layer.isWindowsSystem() ? 0 : 1;
}
