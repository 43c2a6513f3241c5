#include "desktop/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "desktop/DesktopConstants.h"
#include "desktop/NativeWindows.h"

namespace sharpener {

WorkArea wholeScreenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->geometry().size() : QSize();
    return {0, 0, std::max(size.width(), 1), std::max(size.height(), 1)};
}

WorkArea ownerMonitorWorkArea(NativeWindows& native, long long owner_hwnd) {
    try {
        if (!native.isWindowsSystem()) return wholeScreenArea();
        NativeHandle monitor = 0;
        if (owner_hwnd > 0 && native.isWindow(owner_hwnd)) {
            // A child handle of the host counts by its top-level window.
            NativeHandle reference = native.getAncestor(owner_hwnd, GA_ROOT);
            if (reference == 0) reference = owner_hwnd;
            monitor = native.monitorFromWindow(reference, MONITOR_DEFAULTTONEAREST);
        } else {
            monitor = native.monitorFromWindow(0, MONITOR_DEFAULTTOPRIMARY);
        }
        if (monitor != 0) {
            if (auto work = native.getMonitorWorkArea(monitor)) {
                return {static_cast<int>(work->left), static_cast<int>(work->top),
                        static_cast<int>(std::max<long>(work->right - work->left, 1)),
                        static_cast<int>(std::max<long>(work->bottom - work->top, 1))};
            }
        }
    } catch (...) {
        // Falls back to the whole screen below.
    }
    return wholeScreenArea();
}

}  // namespace sharpener
