/*
 * Checks how the interface language is chosen, first with the Windows language id and locale
 * passed in directly, then with both read from the process. A supported id wins, otherwise the
 * locale decides, and English is the last resort.
 */
#include <gtest/gtest.h>

#include "storage/LanguageDetection.h"
#include "storage/StorageTestEnvironment.h"

namespace sharpener {
namespace {

using test::StorageTest;

TEST(LanguageDetection, WindowsLanguageThenLocaleThenEnglish) {
    struct Case {
        std::optional<std::uint16_t> ui;
        const char* locale;
        const char* expected;
    };
    // The low ten bits of a Windows language id hold the language and the rest the region: 0x0807
    // and 0x0407 both give 0x07, so both expect DE. A spelled-out locale such as
    // "German_Germany.1252" is not recognised and ends in EN.
    const Case cases[] = {
        {0x0807, "it_IT.UTF-8", "DE"},  // German (Switzerland) wins over the locale
        {0x0407, "", "DE"},
        {0x0409, "de_DE", "EN"},
        {0x0C0A, "", "ES"},
        {0x040C, "", "FR"},
        {0x0810, "", "IT"},
        {0x0413, "fr_FR.UTF-8", "FR"},  // Dutch is not supported: the locale decides
        {0x0413, "", "EN"},
        {0x0413, "nl_NL", "EN"},
        {std::nullopt, "es-MX", "ES"},
        {std::nullopt, "it", "IT"},
        {std::nullopt, "de.UTF-8", "DE"},
        {std::nullopt, "fr_CA@euro", "FR"},
        {std::nullopt, "C", "EN"},
        {std::nullopt, "German_Germany.1252", "EN"},
        {std::nullopt, "", "EN"},
    };
    for (const auto& c : cases) {
        // The id is printed in decimal, so 0x0807 appears as 2055.
        SCOPED_TRACE(std::string("ui ") + (c.ui ? std::to_string(*c.ui) : "none") + ", locale " + c.locale);
        EXPECT_EQ(_detect_windows_language(c.ui, c.locale), c.expected);
    }
}

TEST_F(StorageTest, DetectionReadsTheEnvironmentLocale) {
    // This test program never adopts the user's locale, so the process locale stays "C".
    setUiLanguageQuery([] { return std::optional<std::uint16_t>(); });
    // LC_ALL and LC_MESSAGES take precedence over LANG, so values from the caller's environment
    // would hide the one set here.
    unsetEnvironmentVariable("LC_ALL");
    unsetEnvironmentVariable("LC_MESSAGES");
    setEnvironmentVariable("LANG", "it_IT.UTF-8");
    EXPECT_EQ(_detect_windows_language(), "IT");
    setEnvironmentVariable("LC_ALL", "es_ES");
    EXPECT_EQ(_detect_windows_language(), "ES");
    setEnvironmentVariable("LC_ALL", "pt_BR");
    // LANG still says Italian, but an unsupported LC_ALL does not pass the choice on to it.
    EXPECT_EQ(_detect_windows_language(), "EN");

    setUiLanguageQuery([] { return std::optional<std::uint16_t>(0x0407); });
    EXPECT_EQ(_detect_windows_language(), "DE");
    // A query that throws counts as no answer. The return type is written out because a body that
    // only throws would deduce void.
    setUiLanguageQuery([]() -> std::optional<std::uint16_t> { throw std::runtime_error("no api"); });
    EXPECT_EQ(_detect_windows_language(), "EN");
}

}  // namespace
}  // namespace sharpener
