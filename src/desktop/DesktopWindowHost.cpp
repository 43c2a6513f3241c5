/*
 * Forwards each window operation to a MainWindowReveal built for that single call on this host and
 * the process-wide native layer. The cached handle and the flags therefore have to live in the
 * host, where the next call finds them. Opening the help page goes to the HelpPage function
 * instead, fed from the application's callbacks.
 */
#include "desktop/DesktopWindowHost.h"

#include "desktop/HelpPage.h"
#include "desktop/MainWindowReveal.h"

namespace sharpener {

namespace {
// Fetches the native layer on each call, so a replacement takes effect with the next operation.
MainWindowReveal reveal(DesktopWindowHost& host) { return MainWindowReveal(host, nativeWindows()); }
}  // namespace

void DesktopWindowHost::_open_main_window() { reveal(*this)._open_main_window(); }
NativeHandle DesktopWindowHost::_main_window_hwnd() { return reveal(*this)._main_window_hwnd(); }
WorkArea DesktopWindowHost::_integrated_work_area() { return reveal(*this)._integrated_work_area(); }
void DesktopWindowHost::_ensure_main_window_maximized() { reveal(*this)._ensure_main_window_maximized(); }
void DesktopWindowHost::_krv_start_zoom_retries() { reveal(*this)._krv_start_zoom_retries(); }
void DesktopWindowHost::_krv_apply_zoom() { reveal(*this)._krv_apply_zoom(); }
void DesktopWindowHost::_attach_to_owner_window() { reveal(*this)._attach_to_owner_window(); }
void DesktopWindowHost::_restore_after_native_dialog() { reveal(*this)._restore_after_native_dialog(); }

void DesktopWindowHost::open_help_page() {
    // Resolved anew on every click, so a help file added meanwhile is found.
    _open_help_page(_root_window(), callbacks_.currentLanguage(), callbacks_.tr, callbacks_.programFolder());
}

}  // namespace sharpener
