/*
 * Tests the list of required keys and what happens to catalogs that lack some of them. Loading a
 * file writes one warning that names the missing keys by language, then fills each gap with the
 * key itself, so the program still has something to show. The tests cover a missing file, single
 * gaps and blank texts, a language of the wrong JSON type, and a complete file. The expected
 * warnings are built from the required keys, in their order.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "i18n/CatalogTestSupport.h"
#include "i18n/CatalogValidation.h"
#include "i18n/LanguageHost.h"
#include "i18n/RequiredLanguageKeys.h"

namespace sharpener {
namespace {

using test::CatalogTest;

// Joined with ", " just as in the warning, for a language that lacks all keys.
std::string allRequiredKeys() {
    std::string joined;
    for (auto key : REQUIRED_LANGUAGE_KEYS) {
        if (!joined.empty()) joined += ", ";
        joined += key;
    }
    return joined;
}

// Gives every required key a text that is not blank, such as "DE help", so the result counts as
// complete.
Catalog completeCatalog(const std::string& tag) {
    Catalog catalog;
    for (auto key : REQUIRED_LANGUAGE_KEYS) catalog.set(std::string(key), tag + " " + std::string(key));
    return catalog;
}

TEST(RequiredKeys, AreSixtyTwoDistinctKeysInTheGivenOrder) {
    EXPECT_EQ(REQUIRED_LANGUAGE_KEYS.size(), 62u);
    EXPECT_EQ(REQUIRED_LANGUAGE_KEYS.front(), "back_to_menu");
    // The fixed positions catch an insertion or a swap that would leave size and ends unchanged.
    EXPECT_EQ(REQUIRED_LANGUAGE_KEYS[13], "sharpen_strength");
    EXPECT_EQ(REQUIRED_LANGUAGE_KEYS[36], "percent_value");
    EXPECT_EQ(REQUIRED_LANGUAGE_KEYS.back(), "apply_result");
    std::set<std::string_view> unique(REQUIRED_LANGUAGE_KEYS.begin(), REQUIRED_LANGUAGE_KEYS.end());
    // A set drops duplicates, so 62 here means that no key is listed twice.
    EXPECT_EQ(unique.size(), 62u);
}

TEST_F(CatalogTest, MissingFileWarnsWithEveryKeyAndFillsKeysAsTexts) {
    std::ostringstream warnings;
    // The file was never written, so all five languages start out empty.
    _prepare_language_catalogs(dir_ / "languages.json", warnings);

    std::string expected = "Sprachwarnung: Language files are incomplete:\n";
    for (const char* code : {"DE", "EN", "ES", "FR", "IT"}) {
        expected += std::string(code) + ": " + allRequiredKeys() + "\n";  // the last from the warning
    }
    EXPECT_EQ(warnings.str(), expected);

    for (const auto& [code, catalog] : LANGUAGE_CATALOGS) {
        // Must be an ASSERT: the loop below indexes entries up to 61.
        ASSERT_EQ(catalog.size(), 62u) << code;
        for (std::size_t i = 0; i < 62; ++i) {
            EXPECT_EQ(catalog.entries()[i].first, REQUIRED_LANGUAGE_KEYS[i]);
            EXPECT_EQ(catalog.entries()[i].second, REQUIRED_LANGUAGE_KEYS[i]);
        }
    }
    LanguageHost host("DE");
    EXPECT_EQ(host._tr("sharpen_button"), "sharpen_button");
    // The title is made of two looked-up texts with a space between them, here the keys
    // themselves.
    EXPECT_EQ(host._compose_app_title(), "app_name app_title");
}

TEST_F(CatalogTest, MessageListsOnlyIncompleteLanguagesAndTreatsBlankAsMissing) {
    LanguageCatalogs catalogs = emptyLanguageCatalogs();
    // Works on a local set; the global catalogs are not involved in this test.
    for (auto& [code, catalog] : catalogs) catalog = completeCatalog(code);
    EXPECT_EQ(_language_validation_message(catalogs), "");
    EXPECT_NO_THROW(_validate_language_catalogs(catalogs));

    // A reference into catalogs, so the assignment below and the later fill both show through it.
    Catalog& de = catalogs[0].second;
    Catalog rebuilt;
    for (const auto& [key, text] : de.entries()) {
        // Copies all entries but one, which makes "help" truly absent and not just blank.
        if (key != "help") rebuilt.set(key, text);
    }
    rebuilt.set("app_name", "   ");
    de = rebuilt;
    // Index 3 is FR in the order DE, EN, ES, FR, IT. Tabs and line feeds count as blank too.
    catalogs[3].second.set("apply_result", "\t\n");

    const std::string message = "Language files are incomplete:\nDE: app_name, help\nFR: apply_result";
    EXPECT_EQ(_language_validation_message(catalogs), message);
    try {
        _validate_language_catalogs(catalogs);
        // Reached only if nothing was thrown.
        ADD_FAILURE() << "validation passed";
    } catch (const LanguageCatalogError& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }

    // The fill adds absent keys at the end and leaves blank ones blank.
    const std::size_t before = de.size();
    _fill_missing_language_keys(catalogs);
    // Two texts are missing for the validation, but only "help" is absent: the catalog grows from
    // 61 to 62 entries, and the blank "app_name" stays as it is.
    EXPECT_EQ(de.size(), before + 1);
    EXPECT_EQ(de.entries().back(), (Catalog::Entry{"help", "help"}));
    EXPECT_EQ(*de.find("app_name"), "   ");
    EXPECT_EQ(*catalogs[3].second.find("apply_result"), "\t\n");
}

TEST_F(CatalogTest, ListInPlaceOfOneLanguageLeavesOnlyThatOneIncomplete) {
    std::string json = R"({"languages": {)";
    // FR is left out and added last, so each object here can simply end with a comma.
    for (const char* code : {"DE", "EN", "ES", "IT"}) {
        json += "\"" + std::string(code) + "\": {";
        bool first = true;
        for (auto key : REQUIRED_LANGUAGE_KEYS) {
            json += (first ? "\"" : ", \"") + std::string(key) + "\": \"" + code + "\"";
            first = false;
        }
        json += "}, ";
    }
    // Valid JSON, but a list where an object of texts belongs.
    json += R"("FR": ["liste"]}})";

    std::ostringstream warnings;
    _prepare_language_catalogs(writeFile(json), warnings);
    EXPECT_EQ(warnings.str(),
              "Sprachwarnung: Language files are incomplete:\nFR: " + allRequiredKeys() + "\n");
    EXPECT_EQ(catalogFor(LANGUAGE_CATALOGS, "DE").size(), 62u);
    // The language with the list is filled up with keys like an empty one.
    EXPECT_EQ(*catalogFor(LANGUAGE_CATALOGS, "FR").find("help"), "help");
}

TEST_F(CatalogTest, CompleteFileGivesNoWarning) {
    std::string json = R"({"languages": {)";
    bool firstCode = true;
    // The comma goes in front of all codes but the first, as nothing follows the last one here.
    for (const char* code : {"DE", "EN", "ES", "FR", "IT"}) {
        json += std::string(firstCode ? "" : ", ") + "\"" + code + "\": {";
        firstCode = false;
        bool first = true;
        for (auto key : REQUIRED_LANGUAGE_KEYS) {
            json += (first ? "\"" : ", \"") + std::string(key) + "\": \"t\"";
            first = false;
        }
        json += "}";
    }
    json += "}}";
    std::ostringstream warnings;
    _prepare_language_catalogs(writeFile(json), warnings);
    EXPECT_EQ(warnings.str(), "");
    // Without an argument the global catalogs are validated, which the call above has just loaded.
    EXPECT_NO_THROW(_validate_language_catalogs());
}

}  // namespace
}  // namespace sharpener
