#include <gtest/gtest.h>

#include "i18n/CatalogTestSupport.h"
#include "i18n/LanguageCatalogs.h"

namespace sharpener {
namespace {

using test::CatalogTest;

const std::vector<std::string> kCodes{"DE", "EN", "ES", "FR", "IT"};

void expectAllEmpty(const LanguageCatalogs& catalogs) {
    ASSERT_EQ(catalogs.size(), 5u);
    for (std::size_t i = 0; i < catalogs.size(); ++i) {
        EXPECT_EQ(catalogs[i].first, kCodes[i]);
        EXPECT_TRUE(catalogs[i].second.empty()) << catalogs[i].first;
    }
}

TEST_F(CatalogTest, BrokenFilesGiveFiveEmptyCatalogs) {
    const std::string good = R"({"languages": {"DE": {"help": "Hilfe"}}})";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + good},
        {"invalid utf-8 outside strings", good + "\xFF"},
        {"invalid utf-8 inside a string", R"({"languages": {"DE": {"help": "Hilf)"
                                          "\xE9"
                                          R"("}}})"},
        {"malformed json", R"({"languages": {"DE": {"help": "Hilfe"})"},
        {"two documents", good + good},
        {"top level is a list", "[" + good + "]"},
        {"languages is a list", R"({"languages": [{"DE": {"help": "Hilfe"}}]})"},
        {"languages is text", R"({"languages": "DE"})"},
        {"no languages member", R"({"DE": {"help": "Hilfe"}})"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectAllEmpty(_load_language_catalogs(writeFile(c.bytes)));
    }
    expectAllEmpty(_load_language_catalogs(dir_ / "missing.json"));
    expectAllEmpty(_load_language_catalogs(dir_));
}

TEST_F(CatalogTest, LoadsSupportedLanguagesInFixedOrderAndFileOrder) {
    const auto path = writeFile(R"({
        "version": 3,
        "languages": {
            "IT": {"z": "ultimo", "a": "primo"},
            "FR": ["not", "an", "object"],
            "NL": {"help": "Help"},
            "DE": {"b": "B", "a": "A", "b": "B2"},
            "EN": {"n": 5, "neg": -12, "f": 2.5, "t": true, "nil": null, "list": [1, "x"], "s": "  padded "}
        }
    })");
    const LanguageCatalogs catalogs = _load_language_catalogs(path);
    ASSERT_EQ(catalogs.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(catalogs[i].first, kCodes[i]);

    // A repeated key keeps its last text in the place where it first appeared.
    EXPECT_EQ(catalogFor(catalogs, "DE").entries(), (std::vector<Catalog::Entry>{{"b", "B2"}, {"a", "A"}}));
    EXPECT_EQ(catalogFor(catalogs, "EN").entries(), (std::vector<Catalog::Entry>{{"n", "5"},
                                                                                 {"neg", "-12"},
                                                                                 {"f", "2.5"},
                                                                                 {"t", "true"},
                                                                                 {"nil", "null"},
                                                                                 {"list", "[1,\"x\"]"},
                                                                                 {"s", "  padded "}}));
    EXPECT_TRUE(catalogFor(catalogs, "ES").empty());
    EXPECT_TRUE(catalogFor(catalogs, "FR").empty());
    EXPECT_EQ(catalogFor(catalogs, "IT").entries(),
              (std::vector<Catalog::Entry>{{"z", "ultimo"}, {"a", "primo"}}));
    EXPECT_TRUE(catalogFor(catalogs, "NL").empty());
}

TEST_F(CatalogTest, KeepsNonAsciiTextsIntact) {
    const auto path = writeFile(R"({"languages": {"DE": {"k": "Schärfe \u00fcber 100 %", "e": "🙂"}}})");
    const LanguageCatalogs catalogs = _load_language_catalogs(path);
    const Catalog& de = catalogFor(catalogs, "DE");
    EXPECT_EQ(*de.find("k"),
              "Sch\xC3\xA4rfe \xC3\xBC"
              "ber 100 %");
    EXPECT_EQ(*de.find("e"), "\xF0\x9F\x99\x82");
}

}  // namespace
}  // namespace sharpener
