/*
 * Compares terminalText with a table of raw and expected strings: readable UTF-8 and backslashes
 * stay as they are, while control characters, a direction override and undecodable bytes turn into
 * visible escapes.
 */
#include <gtest/gtest.h>

#include "cli/TerminalText.h"

namespace sharpener {
namespace {

TEST(TerminalText, ControlCharactersAndBrokenBytesBecomeEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"photo.png", "photo.png"},
        {"φωτογραφία 写真.png", "φωτογραφία 写真.png"},
        {"a\x1b[31mred\x1b[0m.png", "a\\x1b[31mred\\x1b[0m.png"},
        {"line\nbreak\r\tbell\x07", "line\\x0abreak\\x0d\\x09bell\\x07"},
        {"del\x7f c1\xc2\x9b", "del\\x7f c1\\u009b"},
        {"gnp.\xe2\x80\xae"
         "exe",
         "gnp.\\u202eexe"},  // right-to-left override
        {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},
        {"cut \xe5\x86", "cut \\xe5\\x86"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [raw, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(terminalText(raw), shown);
    }
}

}  // namespace
}  // namespace sharpener
