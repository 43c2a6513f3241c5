/*
 * Tests the file that keeps the latest error: where it lies, how it is laid out, how long its text
 * may get and what happens when it cannot be written. Each test writes through
 * _krv_write_last_error and reads the result back with line ends turned into '\n'.
 */
#include <gtest/gtest.h>

#include <regex>

#include "errors/ErrorTestSupport.h"
#include "errors/LastErrorFile.h"

namespace sharpener {
namespace {

using test::ErrorsTest;

// Tied to the name of the test executable: renaming that target also changes the file name
// expected in these tests.
TEST_F(ErrorsTest, ProgramNameIsTheExecutableWithoutExtension) { EXPECT_EQ(_krv_app_name(), "test_errors"); }

TEST_F(ErrorsTest, LastErrorFileHoldsTimeNameContextAndText) {
    const auto path = _krv_write_last_error("Speichern fehlgeschlagen", "first line\nsecond line");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, logsFolder() / "test_errors_last_error.txt");
    EXPECT_TRUE(path->is_absolute());

    const std::string content = readFile(*path);
    const std::regex layout(
        "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\n"
        "test_errors\nSpeichern fehlgeschlagen\n\nfirst line\nsecond line\n");
    // regex_match has to cover the whole content, so extra lines fail as well. The time is checked
    // by its form only.
    EXPECT_TRUE(std::regex_match(content, layout)) << content;
}

TEST_F(ErrorsTest, LastErrorFileKeepsTheLast6000CodePointsAndOnlyTheLatestError) {
    // 10,000 characters, the last 6,000 of them two bytes long in UTF-8.
    std::string text(4'000, 'x');
    // The text is 16,000 bytes long but 10,000 code points. A limit counted in bytes would keep
    // only 3,000 of the "ü".
    for (int i = 0; i < 6'000; ++i) text += "ü";
    ASSERT_TRUE(_krv_write_last_error("first", "an older error").has_value());
    const auto path = _krv_write_last_error("ctx", text);
    ASSERT_TRUE(path.has_value());

    const std::string content = readFile(*path);
    const std::string header_end = "ctx\n\n";
    const auto body = content.find(header_end);
    ASSERT_NE(body, std::string::npos);
    // substr counts bytes, yet 4'000 is right here because each "x" is a single byte; what remains
    // is exactly the 6,000 "ü".
    EXPECT_EQ(content.substr(body + header_end.size()), text.substr(4'000) + "\n");
    EXPECT_EQ(content.find("older"), std::string::npos);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(logsFolder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ErrorsTest, AFolderThatCannotBeCreatedGivesNoPath) {
    blockLogsFolder();
    EXPECT_FALSE(_krv_write_last_error("ctx", "text").has_value());
}

}  // namespace
}  // namespace sharpener
