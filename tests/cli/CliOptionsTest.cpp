/*
 * Feeds argument lists, without a program name, to parseCliOptions and compares the parsed fields
 * with what was asked for. Accepted lists cover the single output file, the output folder, the
 * format names and help. Refused lists sit in one table, where a row passes if
 * std::invalid_argument is thrown with the expected wording. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include "cli/CliOptions.h"

namespace sharpener {
namespace {

using Args = std::vector<std::string>;

TEST(CliOptions, SinglePhotoFormKeepsWorking) {
    // Mixes both spellings of a value, a separate argument and one joined by an equals sign, so
    // both have to fill the fields alike.
    const CliOptions o =
        parseCliOptions({"--input", "a.jpg", "--output=b.webp", "--model", "m.onnx", "--strength", "55"});
    EXPECT_EQ(o.inputs, std::vector<std::filesystem::path>{"a.jpg"});
    EXPECT_EQ(o.output, std::filesystem::path("b.webp"));
    EXPECT_FALSE(o.outputDir);
    EXPECT_EQ(o.model, std::filesystem::path("m.onnx"));
    EXPECT_EQ(o.strength, 55.0);
}

TEST(CliOptions, BatchTakesPositionalAndRepeatedInputsInOrder) {
    const CliOptions o = parseCliOptions(
        {"shoot", "--input", "x.png", "--output-dir", "out", "--format", "JPG", "--", "-odd.png"});
    // After "--" a name that starts with a dash counts as an input. The outer parentheses keep the
    // commas of the list from splitting the macro's arguments.
    EXPECT_EQ(o.inputs, (std::vector<std::filesystem::path>{"shoot", "x.png", "-odd.png"}));
    EXPECT_EQ(o.outputDir, std::filesystem::path("out"));
    EXPECT_EQ(o.format, ImageFormat::Jpeg);
    // No --strength was passed, so this pins the default of 80.
    EXPECT_EQ(o.strength, 80.0);
}

TEST(CliOptions, FormatNames) {
    EXPECT_EQ(parseCliOptions({"a", "--output-dir", "o", "--format=png"}).format, ImageFormat::Png);
    EXPECT_EQ(parseCliOptions({"a", "--output-dir", "o", "--format=jpeg"}).format, ImageFormat::Jpeg);
    EXPECT_EQ(parseCliOptions({"a", "--output-dir", "o", "--format=webp"}).format, ImageFormat::WebP);
    // Without --format the field stays empty, which differs from a chosen format.
    EXPECT_FALSE(parseCliOptions({"a", "--output-dir", "o"}).format);
}

TEST(CliOptions, HelpWinsOverEverything) {
    // An unknown argument after -h must not throw, although the same kind of argument is refused
    // elsewhere.
    EXPECT_TRUE(parseCliOptions({"a.png", "-h", "--bogus"}).help);
    EXPECT_TRUE(parseCliOptions({"--help"}).help);
}

TEST(CliOptions, UnusableArgumentsAreRefusedWithAReason) {
    // The text in a row is only a fragment of the message, so wording around it can change without
    // breaking the test.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{}, "--input is missing"},
        {{"a.png"}, "--output is missing"},
        {{"a.png", "--output", "b.png", "--output-dir", "o"}, "exclude each other"},
        {{"a.png", "c.png", "--output", "b.png"}, "takes one photo"},
        {{"a.png", "--output", "b.png", "--format", "png"}, "--format goes with --output-dir"},
        {{"a.png", "--output-dir", "o", "--format", "gif"}, "png, jpg or webp"},
        {{"a.png", "--output-dir"}, "--output-dir needs a value"},
        {{"a.png", "--output-dir="}, "--output-dir needs a value"},
        {{"a.png", "--output-dir", "o", "--strength", "101"}, "from 0 to 100"},
        {{"a.png", "--output-dir", "o", "--strength", "nan"}, "from 0 to 100"},
        {{"a.png", "--output-dir", "o", "--recursive"}, "Unknown argument \"--recursive\""},
        {{"", "--output-dir", "o"}, "empty name"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        try {
            parseCliOptions(args);
            // Reached only when nothing was thrown; without it a wrongly accepted list would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sharpener
