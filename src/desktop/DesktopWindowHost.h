#pragma once
#include <filesystem>
#include <string>

#include "desktop/NativeWindows.h"
#include "desktop/WorkArea.h"

class QWidget;

namespace sharpener {

// The application object's side of the desktop integration: the fields the window operations keep,
// the hooks the application implements, and the operations themselves, which run on the
// process-wide native layer.
class DesktopWindowHost {
public:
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
    virtual bool _desktop_integrated_mode() = 0;
    virtual long long _desktop_owner_hwnd() = 0;
    virtual std::string _desktop_input_path() = 0;
    // The header's flag bar main_language_bar, or null where there is none.
    virtual QWidget* _desktop_language_bar() = 0;
    virtual bool _desktop_image_loaded() = 0;
    // Opens a file without a dialog and without touching the last-folder file.
    virtual void _desktop_open_image(const std::string& path) = 0;
    // The debounced re-render of the preview.
    virtual void _desktop_schedule_render() = 0;
    // The language lookups; by default those of the LanguageHost that is part of the same object.
    virtual std::string _desktop_current_language();
    virtual std::string _desktop_tr(const std::string& key);
    // Where relative help targets live; the program folder unless a test says otherwise.
    virtual std::filesystem::path _desktop_program_folder();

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
};

}  // namespace sharpener
