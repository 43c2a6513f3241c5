/*
 * Checks the conversion of bare LF to CR LF, both unconditionally and as the platform-dependent
 * variant.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/LineEndings.h"

namespace sharpener {
namespace {

// The preferred separator is a backslash only on Windows, so the platform is known without a
// macro.
const bool kWindows = std::filesystem::path::preferred_separator == '\\';

TEST(LineEndings, LfBecomesCrLfOnceAndOnlyOnWindows) {
    struct Case {
        const char* text;
        const char* crlf;
    };
    const Case cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"kept\r\nas is\r\n", "kept\r\nas is\r\n"},
        {"mixed\r\nand\n", "mixed\r\nand\r\n"},
        {"lone CR\r", "lone CR\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withCrLf(c.text), c.crlf);
        // A second pass must change nothing: an existing CR LF may not grow to CR CR LF.
        EXPECT_EQ(withCrLf(withCrLf(c.text)), c.crlf);
        EXPECT_EQ(withPlatformLineEndings(c.text), kWindows ? c.crlf : c.text);
    }
}

}  // namespace
}  // namespace sharpener
