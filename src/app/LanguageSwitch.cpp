// Switching the interface language at run time with the flag buttons.
#include <filesystem>

#include "app/ObjectRemoverApp.h"
#include "base/Text.h"
#include "i18n/LanguageCatalogs.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/QtTranslations.h"
#include "storage/Settings.h"
#include "storage/StorageConstants.h"
#include "ui/Toolkit.h"

namespace sharpener {

void ObjectRemoverApp::_select_language(const std::string& language_code) {
    const std::string code = toUpperAscii(language_code);
    if (!isSupportedLanguage(code)) return;
    try {
        _save_language_preference(code);
    } catch (const std::filesystem::filesystem_error& error) {
        // Nothing changes: the language, the catalogs and the texts stay as they were.
        toolkit().showError(
            this, _tr("language_save_failed_title"),
            fill_placeholders(_tr("language_save_failed_message"), {{"error", error.what()}}));
        return;
    }
    current_language = code;
    _apply_qt_translations();
    // Read anew, so an edited file takes effect; a missing key now shows as the key itself.
    LANGUAGE_CATALOGS = _load_language_catalogs(_program_folder() / std::string(KRV_LANGUAGES_FILE));
    _apply_language_to_all_windows();
}

void ObjectRemoverApp::_save_language_preference(const std::string& language_code) {
    sharpener::_save_language_preference(language_code);
}

void ObjectRemoverApp::_apply_language_to_all_windows() {
    _translate_object_remover_controls();
    _refresh_language_buttons();
}

void ObjectRemoverApp::_apply_qt_translations() {
    _install_qt_translations(current_language, _program_folder());
}

}  // namespace sharpener
