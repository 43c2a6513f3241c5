// The calls whose bodies differ between Windows and POSIX systems, run on both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "storage/Environment.h"
#include "storage/LineEndings.h"
#include "storage/Locations.h"
#include "storage/PathText.h"
#include "storage/StorageTestEnvironment.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::StorageTest;

const bool kWindows = fs::path::preferred_separator == '\\';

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
        EXPECT_EQ(withCrLf(withCrLf(c.text)), c.crlf);
        EXPECT_EQ(withPlatformLineEndings(c.text), kWindows ? c.crlf : c.text);
    }
}

TEST_F(StorageTest, EnvironmentKeepsTextOutsideTheCodePage) {
    const std::string value = utf8FromPath(root_ / "Φάκελος 写真");
    setEnvironmentVariable("SHARPENER_TEST_VALUE", value);
    EXPECT_EQ(environmentText("SHARPENER_TEST_VALUE"), value);
    EXPECT_EQ(environmentPath("SHARPENER_TEST_VALUE"), root_ / "Φάκελος 写真");

    setEnvironmentVariable("APPDATA", value);
    EXPECT_EQ(_settings_directory(), root_ / "Φάκελος 写真" / "mresreg");

    setEnvironmentVariable("SHARPENER_TEST_VALUE", "");
    EXPECT_EQ(environmentText("SHARPENER_TEST_VALUE"), std::string());
    EXPECT_EQ(environmentPath("SHARPENER_TEST_VALUE"), std::nullopt) << "empty counts as unset";
    unsetEnvironmentVariable("SHARPENER_TEST_VALUE");
    EXPECT_EQ(environmentText("SHARPENER_TEST_VALUE"), std::nullopt);
}

}  // namespace
}  // namespace sharpener
