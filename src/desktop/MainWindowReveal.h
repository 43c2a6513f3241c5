#pragma once
#include "desktop/NativeWindows.h"
#include "desktop/WorkArea.h"

namespace sharpener {

class DesktopWindowHost;

// Shows the withdrawn root window maximised on the right monitor without any intermediate frame,
// owned by the host window when one was given, and keeps it maximised while the first layout
// settles. Holds no state of its own: everything lives in the host's fields.
class MainWindowReveal {
public:
    MainWindowReveal(DesktopWindowHost& host, NativeWindows& native) : host_(host), native_(native) {}

    void _open_main_window();
    NativeHandle _main_window_hwnd();
    WorkArea _integrated_work_area();
    void _ensure_main_window_maximized();
    void _krv_start_zoom_retries();
    void _krv_apply_zoom();
    void _attach_to_owner_window();
    void _restore_after_native_dialog();

private:
    bool isUsableHandle(NativeHandle handle);

    DesktopWindowHost& host_;
    NativeWindows& native_;
};

}  // namespace sharpener
