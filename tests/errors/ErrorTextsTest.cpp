/*
 * Checks the table of error texts and how its language is chosen. Entries are compared by address,
 * which proves that the very same entry comes back and not just an equal text. The fixture tests
 * follow the order of the sources: the application above the widget, then the saved code, then the
 * detected language.
 */
#include <gtest/gtest.h>

#include "errors/ErrorTestSupport.h"
#include "errors/ErrorTexts.h"

namespace sharpener {
namespace {

using test::ErrorsTest;
using test::FakeApplication;

TEST(ErrorTexts, EveryLanguageHasItsOwnCompleteEntry) {
    for (const auto& [code, texts] : KRV_ERROR_TEXTS) {
        SCOPED_TRACE(std::string(code));
        EXPECT_EQ(&errorTextsFor(code), &texts);
        EXPECT_NE(texts.details.find("{path}"), std::string_view::npos);
        for (auto placeholder : {"{mp}", "{w} × {h}"}) {
            EXPECT_NE(texts.large_text.find(placeholder), std::string_view::npos) << placeholder;
        }
        // English is left out because it would be compared with itself.
        if (code != "EN") {
            EXPECT_NE(texts.generic, errorTextsFor("EN").generic);
        }
    }
    // French puts an ordinary space before ":" and "?".
    EXPECT_EQ(errorTextsFor("FR").details, "Détails pour l'assistance :\n{path}");
    EXPECT_TRUE(errorTextsFor("FR").large_text.ends_with("Continuer quand même ?"));
}

TEST(ErrorTexts, CodesAreUpperCasedAndUnknownOnesFallBackToEnglish) {
    EXPECT_EQ(&errorTextsFor("de"), &errorTextsFor("DE"));
    EXPECT_EQ(&errorTextsFor("NL"), &errorTextsFor("EN"));
    EXPECT_EQ(&errorTextsFor(""), &errorTextsFor("EN"));
    EXPECT_EQ(errorTextsFor("EN").large_title, "Very large image");
}

TEST_F(ErrorsTest, LanguageComesFromTheApplicationOfTheParent) {
    // A different saved language, so IT can only have come from the application.
    savePreference("FR");
    FakeApplication app("IT");
    auto* button = new QWidget(&app);
    EXPECT_EQ(&_krv_error_texts(button), &errorTextsFor("IT"));
    EXPECT_EQ(&_krv_error_texts(&app), &errorTextsFor("IT"));
}

TEST_F(ErrorsTest, WithoutAnApplicationTheSavedThenTheDetectedLanguageApplies) {
    QWidget orphan;
    // Lower case, a leading blank and a line end must all be tolerated in the saved code.
    savePreference(" es\n");
    EXPECT_EQ(&_krv_error_texts(&orphan), &errorTextsFor("ES"));
    EXPECT_EQ(&_krv_error_texts(nullptr), &errorTextsFor("ES"));

    // NL has no entry. It must not end the search in English, as errorTextsFor("NL") would;
    // detection gets its turn instead.
    savePreference("NL");
    setUiLanguageQuery([] { return std::optional<std::uint16_t>(0x0410); });  // Italian
    EXPECT_EQ(&_krv_error_texts(nullptr), &errorTextsFor("IT"));
}

}  // namespace
}  // namespace sharpener
