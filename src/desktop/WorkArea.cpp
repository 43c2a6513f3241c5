/*
 * Works out the area a window may fill. ownerMonitorWorkArea picks a monitor and reads its
 * rectangles and scale, deviceIndependentArea converts them, and wholeScreenArea answers when a
 * native step yields nothing.
 */
#include "desktop/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/BestEffort.h"
#include "desktop/DesktopConstants.h"
#include "desktop/NativeWindows.h"

namespace sharpener {

WorkArea wholeScreenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->geometry().size() : QSize();
    // A default QSize is -1 x -1, so without a screen this gives 1 x 1.
    return {0, 0, std::max(size.width(), 1), std::max(size.height(), 1)};
}

WorkArea deviceIndependentArea(const NativeRect& work, const NativeRect& monitor, double scale) {
    // Written as a negation so that NaN is caught too.
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const auto logical = [scale](long origin, long at) {
        // With origin 1920 and scale 1.5, an edge at 4800 becomes 1920 + 2880 / 1.5 = 3840.
        return static_cast<int>(std::lround(origin + (at - origin) / scale));
    };
    const int left = logical(monitor.left, work.left);
    const int top = logical(monitor.top, work.top);
    return {left, top, std::max(logical(monitor.left, work.right) - left, 1),
            std::max(logical(monitor.top, work.bottom) - top, 1), scale};
}

WorkArea ownerMonitorWorkArea(NativeWindows& native, long long owner_hwnd) {
    std::optional<WorkArea> found;
    // Any failure falls back to the whole screen.
    bestEffort([&] {
        if (!native.isWindowsSystem()) return;
        NativeHandle monitor = 0;
        // Zero, negative and stale handles go to the primary monitor.
        if (owner_hwnd > 0 && native.isWindow(owner_hwnd)) {
            // A child handle of the host counts by its top-level window.
            NativeHandle reference = native.getAncestor(owner_hwnd, kGaRoot);
            if (reference == 0) reference = owner_hwnd;
            monitor = native.monitorFromWindow(reference, kMonitorDefaultToNearest);
        } else {
            monitor = native.monitorFromWindow(0, kMonitorDefaultToPrimary);
        }
        if (monitor != 0) {
            if (auto work = native.getMonitorWorkArea(monitor)) {
                // Without bounds the work area is its own origin, so its corner stays unscaled.
                const NativeRect bounds = native.getMonitorBounds(monitor).value_or(*work);
                found = deviceIndependentArea(*work, bounds, native.getMonitorScale(monitor));
            }
        }
    });
    return found ? *found : wholeScreenArea();
}

}  // namespace sharpener
