/*
 * Checks two helpers for UTF-8 text on raw bytes: trimming white space at both ends, and telling
 * well-formed sequences from malformed ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Text.h"

namespace sharpener {
namespace {

TEST(Text, TrimRemovesAsciiAndUnicodeSpaceOnly) {
    EXPECT_EQ(trimText(""), "");
    EXPECT_EQ(trimText(" \t\r\n\v\f"), "");
    EXPECT_EQ(trimText("  a b  "), "a b");
    EXPECT_EQ(trimText("\xC2\xA0x\xE3\x80\x80"), "x");      // no-break space, ideographic space
    EXPECT_EQ(trimText("\xE2\x80\x83y\xE2\x80\xA8"), "y");  // em space, line separator
    EXPECT_EQ(trimText("\xC3\xA4"), "\xC3\xA4");            // a letter whose bytes look near
    EXPECT_EQ(trimText("\xE2\x80\x8B"
                       "z"),
              "\xE2\x80\x8B"
              "z");  // zero-width space is not white space
    // A byte order mark is kept too. The literal is split because D and E are hex digits and would
    // be read as part of the escape before them.
    EXPECT_EQ(trimText("\xEF\xBB\xBF"
                       "DE"),
              "\xEF\xBB\xBF"
              "DE");
}

TEST(Text, Utf8Validation) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // Rows sit on both sides of a limit: F4 8F BF BF is U+10FFFF, and F4 90 80 80 would be
    // U+110000. C0 AF and E0 80 AF both spell the slash 2F in more bytes than it needs, and ED A0
    // 80 is U+D800.
    const Case cases[] = {
        {"ascii", "DE", true},
        {"two bytes", "Sch\xC3\xA4rfe", true},
        {"four bytes", "\xF0\x9F\x93\xB7", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation", "\x80", false},
        {"truncated", "ab\xE2\x82", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"latin-1", "caf\xE9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

}  // namespace
}  // namespace sharpener
