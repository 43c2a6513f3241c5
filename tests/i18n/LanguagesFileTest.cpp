/*
 * Checks the language file that ships with the program rather than the code that reads it. The
 * first test loads it and compares the keys, white space and placeholders of each catalog with
 * lists kept here, so a new key or placeholder has to be entered in those lists as well. The
 * second puts the loaded catalogs into the global LANGUAGE_CATALOGS and tries the lookups in each
 * supported language.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "base/Text.h"
#include "i18n/CatalogTestSupport.h"
#include "i18n/CatalogValidation.h"
#include "i18n/LanguageHost.h"
#include "i18n/RequiredLanguageKeys.h"

namespace sharpener {
namespace {

using test::CatalogTest;

// Built from the source directory that the build passes in, so the tests do not depend on the
// directory they are started from.
const std::filesystem::path kShippedFile =
    std::filesystem::path(PROJECT_SOURCE_DIR) / "data" / "languages.json";

// Collects the names with their braces, each once: "{done}/{total} ({done})" gives {done} and
// {total}. The set makes the comparison independent of word order, which may differ between
// languages.
std::set<std::string> placeholdersOf(const std::string& text) {
    static const std::regex pattern(R"(\{[^{}]*\})");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it) {
        names.insert(it->str());
    }
    return names;
}

TEST_F(CatalogTest, ShippedLanguageFileIsCompleteWithTheRightPlaceholders) {
    // Only keys with placeholders are listed. For a key that is not listed the text must have
    // none.
    const std::map<std::string, std::set<std::string>> expected{
        {"startup_message", {"{app_title}"}},
        {"percent_value", {"{value}"}},
        {"progress_percent", {"{value}"}},
        {"sharpen_running", {"{done}", "{total}"}},
        {"sharpen_done", {"{w}", "{h}"}},
        {"model_missing_message", {"{path}"}},
        {"processing_failed_message", {"{error}"}},
        {"file_dialog_open_failed_message", {"{error}"}},
        {"image_open_failed_message", {"{error}"}},
        {"display_error_message", {"{error}"}},
        {"save_failed_message", {"{error}"}},
        {"language_save_failed_message", {"{error}"}},
        {"help_open_failed_message", {"{error}"}},
        {"help_target_open_failed_message", {"{target}"}},
        {"unsaved_message", {"{name}"}},
        {"photo_details", {"{w}", "{h}"}},
        {"size_megabytes", {"{value}"}},
        {"size_kilobytes", {"{value}"}},
        {"saved_to", {"{path}"}},
        {"progress_time", {"{elapsed}", "{left}"}},
        {"progress_time_estimating", {"{elapsed}"}},
        {"opening_photo", {"{name}"}},
    };
    // The required keys are only part of the file; the ones added below must be present too,
    // because the sizes are compared.
    std::set<std::string> allowedKeys(REQUIRED_LANGUAGE_KEYS.begin(), REQUIRED_LANGUAGE_KEYS.end());
    allowedKeys.insert({"filetype_images", "filetype_all", "result_saved_flattened"});
    // The comparison view and the key hints on the controls.
    allowedKeys.insert({"preview_compare", "tooltip_cancel", "tooltip_open", "tooltip_preview",
                        "tooltip_save", "tooltip_view"});
    // Keys, identity, unsaved results, time left, plain open failures and work on large files.
    allowedKeys.insert(
        {"tooltip_sharpen", "tooltip_canvas",        "unsaved_title",          "unsaved_message",
         "unsaved_save",    "unsaved_discard",       "close_during_job_title", "close_during_job_message",
         "photo_details",   "size_megabytes",        "size_kilobytes",         "saved_to",
         "show_in_folder",  "show_in_folder_failed", "image_damaged",          "image_unsupported",
         "image_missing",   "image_unreadable",      "progress_time",          "progress_time_estimating",
         "opening_photo",   "saving_result",         "closing_after_save"});

    const LanguageCatalogs catalogs = _load_language_catalogs(kShippedFile);
    // An empty message means that the validation found nothing to report.
    EXPECT_EQ(_language_validation_message(catalogs), "");
    for (const auto& [code, catalog] : catalogs) {
        SCOPED_TRACE(code);
        // Together with the check of each key below this proves that the two sets are equal: a
        // catalog holds a key once, so with equal sizes and no unexpected key none can be missing.
        EXPECT_EQ(catalog.size(), allowedKeys.size());
        for (const auto& [key, text] : catalog.entries()) {
            EXPECT_TRUE(allowedKeys.count(key)) << "unexpected key " << key;
            EXPECT_FALSE(trimText(text).empty()) << key;
            EXPECT_EQ(text, trimText(text)) << key << " has surrounding white space";
            const auto it = expected.find(key);
            EXPECT_EQ(placeholdersOf(text), it == expected.end() ? std::set<std::string>{} : it->second)
                << key;
        }
    }
}

TEST_F(CatalogTest, ShippedTextsWorkWithTheLookups) {
    LANGUAGE_CATALOGS = _load_language_catalogs(kShippedFile);
    for (auto code : SUPPORTED_LANGUAGES) {
        SCOPED_TRACE(std::string(code));
        // The braces are needed: with round brackets this line would declare a function instead of
        // a host.
        LanguageHost host{std::string(code)};
        // The selectors are recognised by their texts, so those must lead back to their own keys.
        for (const char* key : {"preview_original", "preview_result", "view_fit", "view_100"}) {
            // _canonical_text searches the catalogs in fixed order, not just the current one. The
            // check therefore also fails if an earlier catalog uses the same text under another
            // key.
            EXPECT_EQ(host._canonical_text(host._tr(key)), key);
        }
        EXPECT_NE(host._tr("preview_original"), host._tr("preview_result"));
        EXPECT_NE(host._tr("view_fit"), host._tr("view_100"));

        const std::string suffix = host._filename_suffix("filename_suffix_result", "_sharpened");
        // This holds only if the text starts with an underscore and has no outer white space,
        // inner white space or forbidden characters.
        EXPECT_EQ(suffix, host._tr("filename_suffix_result")) << "the shipped suffix is already clean";
        // "PROGRAMM" is the title used when name and title are both blank, so at least one of them
        // must have a text.
        EXPECT_NE(host._compose_app_title(), "PROGRAMM");
    }
}

}  // namespace
}  // namespace sharpener
