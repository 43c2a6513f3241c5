#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "desktop/NativeWindows.h"
#include "desktop/WorkArea.h"

class QWidget;

namespace sharpener {

// What the window operations read from the application object and ask it to do.
struct DesktopCallbacks {
    std::function<bool()> integratedMode;
    std::function<long long()> ownerHwnd;
    std::function<std::string()> inputPath;
    // The header's flag bar main_language_bar, or null where there is none.
    std::function<QWidget*()> languageBar;
    std::function<bool()> imageLoaded;
    // Opens a file without a dialog and without touching the last-folder file.
    std::function<void(const std::string& path)> openImage;
    // The debounced re-render of the preview.
    std::function<void()> scheduleRender;
    std::function<std::string()> currentLanguage;
    std::function<std::string(const std::string& key)> tr;
    // Where relative help targets live.
    std::function<std::filesystem::path()> programFolder;
};

// The application object's side of the desktop integration: the fields the window operations keep,
// the hooks the application implements, and the operations themselves, which run on the
// process-wide native layer.
class DesktopWindowHost {
public:
    explicit DesktopWindowHost(DesktopCallbacks callbacks) : callbacks_(std::move(callbacks)) {}
    virtual ~DesktopWindowHost() = default;

    // Cached handle of the main window's outer frame; 0 = not looked up or not available.
    NativeHandle _native_main_hwnd = 0;
    // True while _ensure_main_window_maximized is at work; its own calls may lead back to it.
    bool _applying_full_work_area = false;
    // Set by the first zoom retry that completes; never cleared.
    bool _krv_zoom_done = false;

    // --- Hooks of the application object -------------------------------------------------------
    // The root window; null once it is gone.
    virtual QWidget* _root_window() = 0;
    virtual void _apply_language_to_all_windows() = 0;
    const DesktopCallbacks& callbacks() const { return callbacks_; }

    // --- Window operations ---------------------------------------------------------------------
    // Once, from the idle request of the last start-up stage.
    void _open_main_window();
    NativeHandle _main_window_hwnd();
    WorkArea _integrated_work_area();
    void _ensure_main_window_maximized();
    void _krv_start_zoom_retries();
    void _krv_apply_zoom();
    void _attach_to_owner_window();
    // After every open and save dialog.
    virtual void _restore_after_native_dialog();
    // The help button's action.
    virtual void open_help_page();

private:
    DesktopCallbacks callbacks_;
};

}  // namespace sharpener
