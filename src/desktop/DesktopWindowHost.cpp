#include "desktop/DesktopWindowHost.h"

#include "desktop/HelpPage.h"
#include "desktop/MainWindowReveal.h"
#include "i18n/LanguageHost.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"

namespace sharpener {

namespace {
MainWindowReveal reveal(DesktopWindowHost& host) { return MainWindowReveal(host, nativeWindows()); }
}  // namespace

std::string DesktopWindowHost::_desktop_current_language() {
    if (auto* language = dynamic_cast<LanguageHost*>(this)) return language->current_language;
    return std::string(FALLBACK_LANGUAGE);
}

std::string DesktopWindowHost::_desktop_tr(const std::string& key) {
    if (auto* language = dynamic_cast<LanguageHost*>(this)) return language->_tr(key);
    return key;
}

std::filesystem::path DesktopWindowHost::_desktop_program_folder() { return _runtime_base_directory(); }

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
    _open_help_page(
        _root_window(), _desktop_current_language(),
        [this](const std::string& key) { return _desktop_tr(key); }, _desktop_program_folder());
}

}  // namespace sharpener
