// The calls whose bodies differ between Windows and POSIX systems, run on both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Environment.h"
#include "base/PathText.h"
#include "storage/Locations.h"
#include "storage/StorageTestEnvironment.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::StorageTest;

// The Greek and Japanese text does not fit into one legacy Windows code page, so a narrow
// conversion anywhere on the way in or out would damage it.
TEST_F(StorageTest, EnvironmentKeepsTextOutsideTheCodePage) {
    const std::string value = utf8FromPath(root_ / "Φάκελος 写真");
    setEnvironmentVariable("SHARPENER_TEST_VALUE", value);
    EXPECT_EQ(environmentText("SHARPENER_TEST_VALUE"), value);
    EXPECT_EQ(environmentPath("SHARPENER_TEST_VALUE"), root_ / "Φάκελος 写真");

    setEnvironmentVariable("APPDATA", value);
    // The settings folder follows a variable changed a moment ago, with the same text intact.
    EXPECT_EQ(_settings_directory(), root_ / "Φάκελος 写真" / "mresreg");

    setEnvironmentVariable("SHARPENER_TEST_VALUE", "");
    // As text, an empty value stays distinct from an unset one, which gives nullopt below; as a
    // path the two are alike.
    EXPECT_EQ(environmentText("SHARPENER_TEST_VALUE"), std::string());
    EXPECT_EQ(environmentPath("SHARPENER_TEST_VALUE"), std::nullopt) << "empty counts as unset";
    unsetEnvironmentVariable("SHARPENER_TEST_VALUE");
    EXPECT_EQ(environmentText("SHARPENER_TEST_VALUE"), std::nullopt);
}

}  // namespace
}  // namespace sharpener
