#include "desktop/MainWindowReveal.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <string>

#include "desktop/DesktopConstants.h"
#include "desktop/DesktopWindowHost.h"
#include "desktop/WindowKit.h"
#include "storage/Locations.h"
#include "storage/PathText.h"
#include "ui/BestEffort.h"
#include "ui/PendingLayout.h"
#include "ui/Scheduler.h"

namespace sharpener {

namespace {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

bool MainWindowReveal::isUsableHandle(NativeHandle handle) { return handle != 0 && native_.isWindow(handle); }

NativeHandle MainWindowReveal::_main_window_hwnd() {
    if (host_._native_main_hwnd != 0) return host_._native_main_hwnd;
    try {
        if (!native_.isWindowsSystem()) return 0;
        QWidget* window = host_._root_window();
        if (window == nullptr) return 0;
        const NativeHandle handle = native_.frameHandle(window);
        if (isUsableHandle(handle)) {
            host_._native_main_hwnd = handle;
            return handle;
        }
    } catch (...) {
        // Not cached: a later lookup may succeed.
    }
    return 0;
}

WorkArea MainWindowReveal::_integrated_work_area() {
    try {
        return ownerMonitorWorkArea(native_, host_._desktop_owner_hwnd());
    } catch (...) {
        return wholeScreenArea();
    }
}

void MainWindowReveal::_ensure_main_window_maximized() {
    if (host_._applying_full_work_area) return;
    QWidget* window = nullptr;
    try {
        window = host_._root_window();
    } catch (...) {
        return;
    }
    if (window == nullptr) return;
    if (host_._krv_zoom_done) {
        try {
            if (isWindowMaximized(window)) return;
        } catch (...) {
        }
    }

    ScopedFlag applying(host_._applying_full_work_area);
    const WorkArea area = _integrated_work_area();
    bool done = false;
    try {
        const NativeHandle handle = native_.isWindowsSystem() ? _main_window_hwnd() : 0;
        if (isUsableHandle(handle)) {
            if (native_.isZoomed(handle)) {
                done = true;
            } else {
                // Inside the work area, so that Windows maximises on that monitor and a later restore
                // comes back centred there.
                const int width = std::min(WINDOW_WIDTH, area.width);
                const int height = std::min(WINDOW_HEIGHT, area.height);
                placeWindow(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2,
                            width, height);
                flushPendingLayout();
                if (native_.isIconic(handle)) native_.showWindow(handle, SW_RESTORE);
                native_.showWindow(handle, SW_MAXIMIZE);
                done = true;
            }
        }
    } catch (...) {
        done = false;
    }
    if (!done) {
        bestEffort([&] {
            placeWindow(window, area);
            flushPendingLayout();
        });
    }
}

void MainWindowReveal::_krv_start_zoom_retries() {
    DesktopWindowHost* host = &host_;
    NativeWindows* native = &native_;
    for (int delay : KRV_ZOOM_RETRY_DELAYS_MS) {
        bestEffort([&] {
            scheduler().after(delay, [host, native] { MainWindowReveal(*host, *native)._krv_apply_zoom(); });
        });
    }
}

void MainWindowReveal::_krv_apply_zoom() {
    try {
        QWidget* window = host_._root_window();
        if (window == nullptr) return;
        if (!isWindowMaximized(window)) {
            maximizeWindow(window);
            flushPendingLayout();
        }
        const NativeHandle handle = native_.isWindowsSystem() ? _main_window_hwnd() : 0;
        if (isUsableHandle(handle)) {
            const auto rect = native_.getWindowRect(handle);
            if (!rect) return;  // unknown size: the next retry looks again
            const WorkArea area = _integrated_work_area();
            // The window's rectangle is physical; the area is device-independent.
            const double width = (rect->right - rect->left) / area.scale;
            const double height = (rect->bottom - rect->top) / area.scale;
            if (width < area.width - KRV_ZOOM_SIZE_TOLERANCE ||
                height < area.height - KRV_ZOOM_SIZE_TOLERANCE) {
                native_.showWindow(handle, SW_RESTORE);
                native_.showWindow(handle, SW_MAXIMIZE);
                flushPendingLayout();
            }
        }
        host_._krv_zoom_done = true;
        host_._desktop_schedule_render();
    } catch (...) {
        // Silently left for the next retry.
    }
}

void MainWindowReveal::_attach_to_owner_window() {
    try {
        if (!native_.isWindowsSystem()) return;
        const long long owner_hwnd = host_._desktop_owner_hwnd();
        if (owner_hwnd <= 0 || !native_.isWindow(owner_hwnd)) return;
        // The host may have passed a child window; ownership goes to its top-level window.
        NativeHandle owner = native_.getAncestor(owner_hwnd, GA_ROOT);
        if (owner == 0) owner = owner_hwnd;
        const NativeHandle handle = _main_window_hwnd();
        if (!isUsableHandle(handle)) return;
        native_.setWindowLongPtr(handle, GWLP_HWNDPARENT, owner);
    } catch (...) {
    }
}

void MainWindowReveal::_open_main_window() {
    host_._apply_language_to_all_windows();
    QPointer<QWidget> window = host_._root_window();
    if (window.isNull()) return;

    if (native_.isWindowsSystem()) {
        // Nothing of the window may be seen before it is maximised: tiny, far away and transparent.
        bestEffort([&] { placeWindowFarOffScreen(window); });
        bestEffort([&] { window->setWindowOpacity(0.0); });
        window->show();
        processPendingEvents();
    } else {
        // Without a compositor an X11 window cannot be transparent, and window managers pull
        // off-screen windows back in: the only frame that is never seen half-built is the first
        // one mapped at its final size.
        bestEffort([&] {
            placeWindow(window, _integrated_work_area());
            maximizeWindow(window);
            flushPendingLayout();
        });
    }
    if (window.isNull()) return;

    host_._native_main_hwnd = 0;
    const NativeHandle handle = _main_window_hwnd();
    if (handle != 0) bestEffort([&] { native_.showWindow(handle, SW_HIDE); });
    _attach_to_owner_window();
    _ensure_main_window_maximized();
    flushPendingLayout();

    bestEffort([&] { window->setWindowOpacity(1.0); });
    bool shown = false;
    if (handle != 0) {
        try {
            native_.showWindow(handle, SW_SHOW);
            shown = true;
        } catch (...) {
        }
    }
    if (!shown) window->show();
    _ensure_main_window_maximized();
    flushPendingLayout();

    window->raise();
    window->activateWindow();
    _krv_start_zoom_retries();

    if (host_._desktop_integrated_mode()) {
        if (QWidget* bar = host_._desktop_language_bar()) bar->hide();
    }
    const std::string input = host_._desktop_input_path();
    if (!input.empty() && !host_._desktop_image_loaded()) {
        const std::string path = utf8FromPath(expandUser(pathFromUtf8(input)));
        DesktopWindowHost* host = &host_;
        scheduler().whenIdle([host, path] { host->_desktop_open_image(path); });
    }
}

void MainWindowReveal::_restore_after_native_dialog() {
    try {
        QWidget* window = host_._root_window();
        if (window == nullptr) return;
        if (window->windowState() & Qt::WindowMinimized) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
        window->show();
        _ensure_main_window_maximized();
        window->raise();
        window->activateWindow();
    } catch (...) {
    }
}

}  // namespace sharpener
