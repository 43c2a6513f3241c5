/*
 * Brings the main window up maximised and corrects it afterwards. _open_main_window prepares the
 * window out of sight, looks up its native handle, sets the owner, maximises, reveals, and then
 * schedules the zoom retries. Without a usable native handle, the window is placed over the work
 * area through the toolkit instead. The steps share the cached handle and two flags in the host,
 * one against re-entry and one that records a completed retry. Most native work is wrapped as best
 * effort, so one failing step does not stop the ones after it.
 */
#include "desktop/MainWindowReveal.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <string>

#include "base/BestEffort.h"
#include "base/PathText.h"
#include "desktop/DesktopConstants.h"
#include "desktop/DesktopWindowHost.h"
#include "desktop/WindowKit.h"
#include "storage/Locations.h"
#include "ui/PendingLayout.h"
#include "ui/Scheduler.h"

namespace sharpener {

namespace {

// Sets the flag for the length of a scope and clears it on every way out, including an exception.
// A flag left set would make _ensure_main_window_maximized return at once from then on.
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
    // A cached handle is returned without asking Windows again, so the methods that change the
    // window test it with isUsableHandle first.
    if (host_._native_main_hwnd != 0) return host_._native_main_hwnd;
    // A failed lookup is not cached: a later one may succeed.
    bestEffort([&] {
        if (!native_.isWindowsSystem()) return;
        QWidget* window = host_._root_window();
        if (window == nullptr) return;
        const NativeHandle handle = native_.frameHandle(window);
        if (isUsableHandle(handle)) host_._native_main_hwnd = handle;
    });
    return host_._native_main_hwnd;
}

WorkArea MainWindowReveal::_integrated_work_area() {
    return withFallback("finding the owner's work area", wholeScreenArea,
                        [&] { return ownerMonitorWorkArea(native_, host_.callbacks().ownerHwnd()); });
}

void MainWindowReveal::_ensure_main_window_maximized() {
    // Placing the window and flushing the layout below can lead back here; the nested call must
    // not start over.
    if (host_._applying_full_work_area) return;
    QWidget* window = withFallback("finding the main window", nullptr, [&] { return host_._root_window(); });
    if (window == nullptr) return;
    // Until a retry has completed, the toolkit's maximised state alone is not enough, and the
    // native state is checked as well.
    if (host_._krv_zoom_done && isWindowMaximized(window)) return;

    ScopedFlag applying(host_._applying_full_work_area);
    const WorkArea area = _integrated_work_area();
    const bool done = withFallback("maximising the main window", false, [&] {
        const NativeHandle handle = native_.isWindowsSystem() ? _main_window_hwnd() : 0;
        if (!isUsableHandle(handle)) return false;
        // Counts as done, which also skips the fallback placement below.
        if (native_.isZoomed(handle)) return true;
        // Inside the work area, so that Windows maximises on that monitor and a later restore
        // comes back centred there.
        const int width = std::min(WINDOW_WIDTH, area.width);
        const int height = std::min(WINDOW_HEIGHT, area.height);
        // Centres the normal size: a work area of 1920 x 1040 at 0,0 puts 1280 x 790 at 320,125. A
        // smaller area cuts the size down, so the offset never goes negative.
        placeWindow(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width,
                    height);
        flushPendingLayout();
        if (native_.isIconic(handle)) native_.showWindow(handle, kSwRestore);
        native_.showWindow(handle, kSwMaximize);
        return true;
    });
    // Reached without a usable handle, as on other systems, or when the native steps failed; the
    // window then simply fills the work area.
    if (!done) {
        bestEffort([&] {
            placeWindow(window, area);
            flushPendingLayout();
        });
    }
}

void MainWindowReveal::_krv_start_zoom_retries() {
    // The lambda captures the host and the native layer, not this, because this object may be a
    // temporary that is gone when the timer fires. Both must outlive the last delay.
    DesktopWindowHost* host = &host_;
    NativeWindows* native = &native_;
    for (int delay : KRV_ZOOM_RETRY_DELAYS_MS) {
        // Wrapped one by one, so that a delay that cannot be scheduled does not cost the others.
        bestEffort([&] {
            scheduler().after(delay, [host, native] { MainWindowReveal(*host, *native)._krv_apply_zoom(); });
        });
    }
}

void MainWindowReveal::_krv_apply_zoom() {
    // A failure is left for the next retry.
    bestEffort([&] {
        QWidget* window = host_._root_window();
        if (window == nullptr) return;
        if (!isWindowMaximized(window)) {
            maximizeWindow(window);
            flushPendingLayout();
        }
        // With no usable handle the size check is skipped, and the toolkit's maximising alone
        // completes the retry.
        const NativeHandle handle = native_.isWindowsSystem() ? _main_window_hwnd() : 0;
        if (isUsableHandle(handle)) {
            const auto rect = native_.getWindowRect(handle);
            if (!rect) return;  // unknown size: the next retry looks again
            const WorkArea area = _integrated_work_area();
            // The window's rectangle is physical; the area is device-independent.
            const double width = (rect->right - rect->left) / area.scale;
            const double height = (rect->bottom - rect->top) / area.scale;
            // At scale 1.5 a frame 2880 pixels wide counts as 1920. For a work area 1920 wide,
            // anything under 1900 is maximised again.
            if (width < area.width - KRV_ZOOM_SIZE_TOLERANCE ||
                height < area.height - KRV_ZOOM_SIZE_TOLERANCE) {
                // Restoring first makes the maximise a real change of state; a window already
                // marked as maximised might otherwise keep its wrong size.
                native_.showWindow(handle, kSwRestore);
                native_.showWindow(handle, kSwMaximize);
                flushPendingLayout();
            }
        }
        // Set only after the steps above went through, since _ensure_main_window_maximized relies
        // on it to return early. The preview is rendered again because the window size may have
        // changed.
        host_._krv_zoom_done = true;
        host_.callbacks().scheduleRender();
    });
}

void MainWindowReveal::_attach_to_owner_window() {
    bestEffort([&] {
        if (!native_.isWindowsSystem()) return;
        const long long owner_hwnd = host_.callbacks().ownerHwnd();
        // Zero or a negative number means no owner was given; a handle that is no longer a window
        // is ignored too.
        if (owner_hwnd <= 0 || !native_.isWindow(owner_hwnd)) return;
        // The host may have passed a child window; ownership goes to its top-level window.
        NativeHandle owner = native_.getAncestor(owner_hwnd, kGaRoot);
        if (owner == 0) owner = owner_hwnd;
        const NativeHandle handle = _main_window_hwnd();
        if (!isUsableHandle(handle)) return;
        native_.setWindowLongPtr(handle, kGwlpHwndParent, owner);
    });
}

void MainWindowReveal::_open_main_window() {
    host_._apply_language_to_all_windows();
    // A guarded pointer, because handling pending events below may destroy the window; it then
    // reads as null.
    QPointer<QWidget> window = host_._root_window();
    if (window.isNull()) return;

    if (native_.isWindowsSystem()) {
        // Nothing of the window may be seen before it is maximised: tiny, far away and transparent.
        bestEffort([&] { placeWindowFarOffScreen(window); });
        bestEffort([&] { window->setWindowOpacity(0.0); });
        // Shown and processed now, so that the native frame exists before its handle is looked up.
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

    // Drops an older handle, so that the lookup finds the frame as it is after this showing.
    host_._native_main_hwnd = 0;
    const NativeHandle handle = _main_window_hwnd();
    // Hidden again while the owner and the size change; the opacity can then go back to 1 before
    // the window reappears.
    if (handle != 0) bestEffort([&] { native_.showWindow(handle, kSwHide); });
    _attach_to_owner_window();
    _ensure_main_window_maximized();
    flushPendingLayout();

    bestEffort([&] { window->setWindowOpacity(1.0); });
    bool shown = false;
    if (handle != 0) {
        bestEffort([&] {
            native_.showWindow(handle, kSwShow);
            shown = true;
        });
    }
    // Covers a missing handle as well as a native call that threw.
    if (!shown) window->show();
    _ensure_main_window_maximized();
    flushPendingLayout();

    window->raise();
    window->activateWindow();
    _krv_start_zoom_retries();

    if (host_.callbacks().integratedMode()) {
        if (QWidget* bar = host_.callbacks().languageBar()) bar->hide();
    }
    const std::string input = host_.callbacks().inputPath();
    // A photo that is already loaded is not replaced by the start-up path.
    if (!input.empty() && !host_.callbacks().imageLoaded()) {
        const std::string path = utf8FromPath(expandUser(pathFromUtf8(input)));
        // The callback and the path are captured by value, because the idle call runs after this
        // method has returned.
        scheduler().whenIdle([open = host_.callbacks().openImage, path] { open(path); });
    }
}

void MainWindowReveal::_restore_after_native_dialog() {
    bestEffort([&] {
        QWidget* window = host_._root_window();
        if (window == nullptr) return;
        if (window->windowState() & Qt::WindowMinimized) {
            // Clears only the minimised bit, so a maximised window stays marked as maximised.
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
        window->show();
        _ensure_main_window_maximized();
        window->raise();
        window->activateWindow();
    });
}

}  // namespace sharpener
