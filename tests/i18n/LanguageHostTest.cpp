/*
 * Checks the text lookups of LanguageHost and the filling of placeholders. A host holds only its
 * current language here; the texts come from the global LANGUAGE_CATALOGS, which the fixture
 * resets before each test and the tests then fill by hand or from a file. The lookups differ in
 * how they treat a blank or absent text, and that difference is what many of the expectations pin
 * down. The placeholder test needs neither catalogs nor fixture.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "i18n/CatalogTestSupport.h"
#include "i18n/CatalogValidation.h"
#include "i18n/LanguageHost.h"
#include "i18n/Placeholders.h"

namespace sharpener {
namespace {

using test::CatalogTest;

class LookupTest : public CatalogTest {
protected:
    // The catalogs are global and outlive a test, so each one starts from the five empty ones.
    void SetUp() override {
        CatalogTest::SetUp();
        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
    }
    // Gives a reference into the global list, so texts set through it are seen by the hosts at
    // once. Assigning or clearing LANGUAGE_CATALOGS ends its validity; fetch it again afterwards.
    // An unknown code throws, which fails the test.
    Catalog& catalog(const std::string& code) {
        for (auto& [c, catalog] : LANGUAGE_CATALOGS) {
            if (c == code) return catalog;
        }
        throw std::logic_error("no catalog " + code);
    }
};

TEST_F(LookupTest, TrReturnsStoredTextOrTheKeyWithoutFallback) {
    catalog("DE").set("help", "Hilfe");
    catalog("DE").set("blank", "   ");
    catalog("DE").set("n", "5");
    catalog("EN").set("only_en", "English");
    LanguageHost host("DE");

    EXPECT_EQ(host._tr("help"), "Hilfe");
    EXPECT_EQ(host._tr("blank"), "   ");
    EXPECT_EQ(host._tr("n"), "5");
    EXPECT_EQ(host._tr(""), "");
    // The text exists in English only, and a German host does not borrow it. The key itself comes
    // back, just as for a key that no catalog has.
    EXPECT_EQ(host._tr("only_en"), "only_en");
    host.current_language = "EN";
    EXPECT_EQ(host._tr("only_en"), "English");
    EXPECT_EQ(host._tr("help"), "help");

    LANGUAGE_CATALOGS.clear();  // even without any catalog the key comes back
    EXPECT_EQ(host._tr("help"), "help");
}

TEST_F(LookupTest, LanguageSettingTrimsAndUsesDefaultOnlyWhenAbsent) {
    catalog("FR").set("pad", "  Aide \n");
    catalog("FR").set("blank", " ");
    LanguageHost host("FR");
    EXPECT_EQ(host._language_setting("pad"), "Aide");
    // A blank text counts as present: it is trimmed to nothing and the default is not used. The
    // default, when it is used, is trimmed too.
    EXPECT_EQ(host._language_setting("blank", "dflt"), "");
    EXPECT_EQ(host._language_setting("absent", " dflt "), "dflt");
    EXPECT_EQ(host._language_setting("absent"), "");
}

TEST_F(LookupTest, AppTitleJoinsNameAndTitle) {
    struct Case {
        // nullopt leaves the key out of the catalog, while "" stores an empty text. Both must lead
        // to the same title.
        std::optional<std::string> name, title;
        std::string expected;
    };
    const Case cases[] = {
        {"X", "", "X"},
        {"", "", "PROGRAMM"},
        {std::nullopt, std::nullopt, "PROGRAMM"},
        {" Velquora ", " KI-Sch\xC3\xA4rfen ", "Velquora KI-Sch\xC3\xA4rfen"},
        {std::nullopt, "Title", "Title"},
        {"  ", "\t", "PROGRAMM"},
    };
    for (const auto& c : cases) {
        // A fresh start for each case; otherwise a name or title from the case before would fill
        // in for an absent one.
        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
        if (c.name) catalog("IT").set("app_name", *c.name);
        if (c.title) catalog("IT").set("app_title", *c.title);
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(LanguageHost("IT")._compose_app_title(), c.expected);
    }
}

TEST_F(LookupTest, FilenameSuffixRules) {
    struct Case {
        std::optional<std::string> text;
        std::string expected;
    };
    // Blank or absent text gives the default; other text is trimmed first. An underscore is put in
    // front unless the text already starts with one, and this is decided before characters are
    // replaced, so "/x" becomes "__x". A run of white space gives one underscore and so does a run
    // of forbidden characters, but the two do not merge: "a: b" becomes "_a__b". A no-break space
    // counts as white space, and accented letters stay.
    const Case cases[] = {
        {"scharf gemacht", "_scharf_gemacht"},
        {"a:b", "_a_b"},
        {"/x", "__x"},
        {"_done", "_done"},
        {"__twice", "__twice"},
        {"   ", "_sharpened"},
        {std::nullopt, "_sharpened"},
        {"  nett  ", "_nett"},
        {"a \t\n b", "_a_b"},
        {"a<>|?*b", "_a_b"},
        {"a: b", "_a__b"},
        {"x\\\"y", "_x_y"},
        {"n\xC2\xA0"
         "b",
         "_n_b"},
        {"net\xC3\xA9", "_net\xC3\xA9"},
    };
    for (const auto& c : cases) {
        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
        if (c.text) catalog("DE").set("filename_suffix_result", *c.text);
        SCOPED_TRACE(c.text.value_or("<absent>"));
        EXPECT_EQ(LanguageHost("DE")._filename_suffix("filename_suffix_result", "_sharpened"), c.expected);
    }
    EXPECT_EQ(sanitizeFilenameSuffix(""), "_");
}

TEST_F(LookupTest, SuffixKeyMissingFromFileDependsOnStartUpFill) {
    const auto path = writeFile(R"({"languages": {"EN": {"help": "Help"}}})");
    std::ostringstream warnings;
    // The fill stores a missing key with its own name as text. The lookup then finds a text and
    // only adds the underscore, so the default is never reached.
    _prepare_language_catalogs(path, warnings);
    LanguageHost host("EN");
    EXPECT_EQ(host._filename_suffix("filename_suffix_result", "_sharpened"), "_filename_suffix_result");

    LANGUAGE_CATALOGS = _load_language_catalogs(path);  // a language switch reloads without fill
    EXPECT_EQ(host._filename_suffix("filename_suffix_result", "_sharpened"), "_sharpened");
}

TEST_F(LookupTest, CanonicalTextScansCatalogsInFixedOrder) {
    catalog("EN").set("view_100", "100 %");
    catalog("EN").set("view_fit", "Fit");
    catalog("DE").set("second", "Gleich");
    catalog("DE").set("first_in_de", "100 %");
    catalog("IT").set("adatta", "Fit");
    catalog("ES").set("a", "Gleich");
    // The host's own language gets no preference: "Fit" is also an Italian text, yet the English
    // key wins.
    LanguageHost host("IT");

    EXPECT_EQ(host._canonical_text("100 %"), "first_in_de") << "German catalog first";
    EXPECT_EQ(host._canonical_text("Fit"), "view_fit") << "English before Italian";
    EXPECT_EQ(host._canonical_text("Gleich"), "second") << "file order within a catalog";
    EXPECT_EQ(host._canonical_text("fit"), "fit") << "case-sensitive";
    EXPECT_EQ(host._canonical_text("Fit "), "Fit ") << "untrimmed";
    EXPECT_EQ(host._canonical_text("unknown"), "unknown");
}

TEST(Placeholders, PlainSubstitutionOfNamedValues) {
    EXPECT_EQ(fill_placeholders("{value} %", {{"value", "80"}}), "80 %");
    EXPECT_EQ(fill_placeholders("Kachel {done}/{total} ({done})", {{"done", "2"}, {"total", "6"}}),
              "Kachel 2/6 (2)");
    // Inserted values are not searched again, so the {path} inside the error text stays although a
    // value for it exists.
    EXPECT_EQ(fill_placeholders("{error}", {{"error", "bad {path} and %s"}, {"path", "P"}}),
              "bad {path} and %s");
    EXPECT_EQ(fill_placeholders("{w} x {h} {unknown} {w", {{"w", "3"}, {"h", "4"}}), "3 x 4 {unknown} {w");
    // Doubled braces are no escape: the inner {value} is replaced and the outer pair stays.
    EXPECT_EQ(fill_placeholders("{{value}}", {{"value", "1"}}), "{1}");
    EXPECT_EQ(fill_placeholders("", {{"value", "1"}}), "");
}

}  // namespace
}  // namespace sharpener
