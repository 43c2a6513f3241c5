/*
 * Writes language files through the CatalogTest fixture, loads them with _load_language_catalogs
 * and compares the catalogs that come back. Two degrees of damage are kept apart: a file broken as
 * a whole gives five empty catalogs, while an odd or too deeply nested value affects its own entry
 * and leaves its neighbours readable. Either way the result holds five pairs of code and catalog
 * in the order of kCodes, so expectAllEmpty can compare by index. The other tests pick one
 * language with catalogFor and look at its texts through entries() or find().
 */
#include <gtest/gtest.h>

#include "i18n/CatalogTestSupport.h"
#include "i18n/LanguageCatalogs.h"
#include "i18n/LanguageFileJson.h"
#include "support/CapturedDebugLog.h"

namespace sharpener {
namespace {

using test::CatalogTest;

// The order is part of what is tested: position i of a loaded result must carry code i, wherever
// the language stands in the file.
const std::vector<std::string> kCodes{"DE", "EN", "ES", "FR", "IT"};

void expectAllEmpty(const LanguageCatalogs& catalogs) {
    // Guards the indexing into kCodes below. A failed ASSERT leaves only this helper, so the
    // calling test goes on with its next case.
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
        {"trailing comma", R"({"languages": {"DE": {"help": "Hilfe",}}})"},
        {"leading zero", R"({"languages": {"DE": {"n": 01}}})"},
        {"bare minus", R"({"languages": {"DE": {"n": -}}})"},
        {"fraction without digits", R"({"languages": {"DE": {"n": 1.}}})"},
        {"exponent without digits", R"({"languages": {"DE": {"n": 1e}}})"},
        {"plus sign", R"({"languages": {"DE": {"n": +1}}})"},
        {"unknown escape", R"({"languages": {"DE": {"help": "\x41"}}})"},
        {"short unicode escape", R"({"languages": {"DE": {"help": "\u12"}}})"},
        {"raw line break in a string", "{\"languages\": {\"DE\": {\"help\": \"a\nb\"}}}"},
        {"single quotes", "{'languages': {}}"},
        {"languages repeated, last one not an object",
         R"({"languages": {"DE": {"help": "Hilfe"}}, "languages": 1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectAllEmpty(_load_language_catalogs(writeFile(c.bytes)));
    }
    // A path with no file and a path that is a folder must end like a broken file, with no
    // exception reaching the caller.
    expectAllEmpty(_load_language_catalogs(dir_ / "missing.json"));
    expectAllEmpty(_load_language_catalogs(dir_));
}

TEST_F(CatalogTest, AnUnreadableOrBrokenFileLeavesItsReasonInTheDebugLog) {
    struct Case {
        std::string bytes;  // empty: no file
        const char* reason;
    };
    const Case cases[] = {
        {"", "missing.json"},
        {"\xEF\xBB\xBF{\"languages\": {}}", "byte-order mark"},
        {"{\"languages\": {}}\xFF", "UTF-8"},
        {"{\"languages\": [}", "JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Empty bytes select the missing path here, so this table cannot describe a file of zero
        // length; the test above covers that one.
        const std::filesystem::path file = c.bytes.empty() ? dir_ / "missing.json" : writeFile(c.bytes);
        test::CapturedDebugLog log;
        expectAllEmpty(_load_language_catalogs(file));
        const std::vector<std::string> lines = log.lines();
        // Exactly one line per failed load; the check also protects lines[0] below.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("language file"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(file.filename().string()), std::string::npos) << lines[0];
    }
}

// The file lists IT, FR, NL, DE, EN, yet the result runs DE, EN, ES, FR, IT. Within a catalog the
// file's order stays: IT keeps "z" before "a".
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
    // Values that are not strings become their JSON text without spaces between tokens, so [1,
    // "x"] turns into [1,"x"]. Strings keep their own spaces.
    EXPECT_EQ(catalogFor(catalogs, "EN").entries(), (std::vector<Catalog::Entry>{{"n", "5"},
                                                                                 {"neg", "-12"},
                                                                                 {"f", "2.5"},
                                                                                 {"t", "true"},
                                                                                 {"nil", "null"},
                                                                                 {"list", "[1,\"x\"]"},
                                                                                 {"s", "  padded "}}));
    // Three ways to an empty catalog: ES is absent from the file, FR is a list instead of an
    // object, and NL below has texts but is not a supported code.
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
    // The literal is split after \xBC because a hex escape takes every hex digit that follows, and
    // the "be" of "ber" would count as two more.
    EXPECT_EQ(*de.find("k"),
              "Sch\xC3\xA4rfe \xC3\xBC"
              "ber 100 %");
    EXPECT_EQ(*de.find("e"), "\xF0\x9F\x99\x82");
}

// Nesting n levels deep inside a catalog value: [[[...]]].
std::string nestedFile(std::size_t levels) {
    // The three closing braces end the catalog, "languages" and the file, so the innermost bracket
    // lies at depth levels + 3. "help" shares the catalog to show whether a neighbour survives.
    return R"({"languages": {"EN": {"help": "Help", "deep": )" + std::string(levels, '[') +
           std::string(levels, ']') + "}}}";
}

TEST_F(CatalogTest, TooDeepAValueIsDroppedNotTheFile) {
    // The deepest allowed value: the file, "languages" and the catalog are the first three levels.
    const std::size_t allowed = kLanguageFileMaxDepth - 3;
    const LanguageCatalogs catalogs = _load_language_catalogs(writeFile(nestedFile(allowed)));
    EXPECT_EQ(*catalogFor(catalogs, "EN").find("deep"),
              std::string(allowed, '[') + std::string(allowed, ']'));
    // 100,000 levels overflowed the stack of a recursive reader.
    for (const std::size_t levels : {allowed + 1, std::size_t{100000}}) {
        SCOPED_TRACE(levels);
        const LanguageCatalogs deeper = _load_language_catalogs(writeFile(nestedFile(levels)));
        EXPECT_EQ(catalogFor(deeper, "EN").find("deep"), nullptr);
        EXPECT_EQ(*catalogFor(deeper, "EN").find("help"), "Help");
    }
    // Deep, mixed and still checked: a syntax error deep inside spoils the file as before.
    const std::string mixed =
        std::string(100, '[') + R"({"a": [1, {"b": "c"}, []], "d": {}})" + std::string(100, ']');
    // Well-formed text that is dropped for its depth alone: 100 lists, the object, the list under
    // "a" and the object inside it make 103 levels below the catalog.
    EXPECT_EQ(catalogFor(_load_language_catalogs(
                             writeFile(R"({"languages": {"EN": {"help": "Help", "deep": )" + mixed + "}}}")),
                         "EN")
                  .find("deep"),
              nullptr);
    std::string broken = nestedFile(allowed + 5);
    // The text before the first bracket is 46 characters long, so index 90 is the 45th opening
    // bracket. A change to the prefix in nestedFile moves this position.
    broken[90] = '{';  // an object without a member name, deep inside
    expectAllEmpty(_load_language_catalogs(writeFile(broken)));
}

TEST_F(CatalogTest, OddValuesSpoilOnlyThemselves) {
    const auto path = writeFile(R"({"languages": {
        "DE": {"huge": 1e400, "digits": 123456789012345678901234567890, "neg": -0.50, "exp": 1E-7,
               "lone": "a\ud800b", "low": "\udc00", "then": "\ud800\u0041", "pair": "\ud83d\ude42",
               "nul": "a\u0000b", "nested": {"k": [1, "\ud800", true]}, "help": "Hilfe"},
        "EN": {"help": "Help"}
    }})");
    const LanguageCatalogs catalogs = _load_language_catalogs(path);
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(catalogFor(catalogs, "DE").entries(),
              (std::vector<Catalog::Entry>{{"huge", "1e400"},
                                           {"digits", "123456789012345678901234567890"},
                                           {"neg", "-0.50"},
                                           {"exp", "1E-7"},
                                           {"lone", "a" + replacement + "b"},
                                           {"low", replacement},
                                           {"then", replacement + "A"},
                                           {"pair", "\xF0\x9F\x99\x82"},
                                           {"nul", std::string("a\0b", 3)},
                                           {"nested", R"({"k":[1,"\ud800",true]})"},
                                           {"help", "Hilfe"}}));
    EXPECT_EQ(*catalogFor(catalogs, "EN").find("help"), "Help");
}

TEST_F(CatalogTest, ManyKeysLoadInFileOrderAndOversizedFilesCountAsBroken) {
    // Half a million keys: the ordered reader used before took minutes for three times that.
    const std::size_t count = 500000;
    std::string file = R"({"languages": {"IT": {)";
    for (std::size_t i = 0; i < count; ++i) {
        file += i ? ",\"k" : "\"k";
        file += std::to_string(i);
        file += "\":\"v\"";
    }
    file += "}}}";
    // About 6.9 million bytes; above the limit the file would be refused for its size and the
    // order never tested.
    ASSERT_LT(file.size(), kLanguageFileMaxBytes);
    const LanguageCatalogs catalogs = _load_language_catalogs(writeFile(file));
    const Catalog& it = catalogFor(catalogs, "IT");
    ASSERT_EQ(it.size(), count);
    EXPECT_EQ(it.entries().front().first, "k0");
    // Tells file order from sorted order: sorted as text, the last key would be "k99999".
    EXPECT_EQ(it.entries().back().first, "k499999");

    // A sound file that is larger than any language file needs to be.
    std::string padded = R"({"languages": {"IT": {"help": "Aiuto"}}})";
    // Spaces after the document are valid JSON, so only the size can make this file fail.
    padded += std::string(kLanguageFileMaxBytes, ' ');
    expectAllEmpty(_load_language_catalogs(writeFile(padded)));
}

}  // namespace
}  // namespace sharpener
