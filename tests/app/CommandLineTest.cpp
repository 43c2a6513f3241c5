/*
 * Tests the command line parser purely through the result it returns. Success fills in the
 * options; a usage error gives status 2 and text for standard error, and a help request gives
 * status 0 and text for standard output, both without options. Bad argument lists run through one
 * parameterised test, while separate tests cover shortened names, repeated options, help and the
 * double dash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sharpener {
namespace {

using Args = std::vector<std::string>;

struct UsageCase {
    Args args;
    // Compared right after "sharpener: error: ", so the beginning of the message is enough; the
    // 1.5 case leaves out the quoted value.
    std::string errorFragment;
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, EndWithStatusTwoUsageAndTheOption) {
    const auto& c = GetParam();
    CommandLineResult r = _parse_command_line(c.args);
    EXPECT_FALSE(r.options.has_value());
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_TRUE(r.standardOutput.empty());
    EXPECT_EQ(r.standardError.rfind("usage: sharpener [-h]", 0), 0u) << r.standardError;
    EXPECT_NE(r.standardError.find("sharpener: error: " + c.errorFragment), std::string::npos)
        << r.standardError;
}

// Language codes are case-sensitive here, so "de" is refused. An option name is not taken as the
// value of the option before it, which is why --input followed by --output lacks its argument. A
// shortened name must fit one option only: --in begins both --integrated and --input.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrors,
    ::testing::Values(UsageCase{{"--language", "de"}, "argument --language: invalid choice: 'de'"},
                      UsageCase{{"--language=XX"}, "argument --language: invalid choice: 'XX'"},
                      UsageCase{{"--owner-hwnd", "0x10"}, "argument --owner-hwnd: invalid int value: '0x10'"},
                      UsageCase{{"--owner-hwnd", "1.5"}, "argument --owner-hwnd: invalid int value"},
                      UsageCase{{"--language"}, "argument --language: expected one argument"},
                      UsageCase{{"--input", "--output", "x.png"}, "argument --input: expected one argument"},
                      UsageCase{{"--integrated=1"}, "argument --integrated: ignored explicit argument '1'"},
                      UsageCase{{"--in", "a.png"},
                                "ambiguous option: --in could match --integrated, --input"},
                      UsageCase{{"--o=5"}, "ambiguous option: --o could match --owner-hwnd, --output"}));

TEST(CommandLine, AcceptsPrefixesJoinedValuesNegativeHandlesAndIgnoresTheRest) {
    // "-5" counts as the handle's value despite its dash. --lang, --inp, --integ and --outp are
    // each long enough to fit a single option, and the stray words and unknown options are dropped
    // without an error.
    CommandLineResult r = _parse_command_line({"photo.jpg", "--owner-hwnd", "-5", "--lang", "EN", "--inp",
                                               "a.png", "--unknown", "x", "-v", "--integ", "--outp=b.png"});
    ASSERT_TRUE(r.options.has_value()) << r.standardError;
    EXPECT_EQ(r.options->owner_hwnd, -5);
    EXPECT_EQ(r.options->language, "EN");
    EXPECT_EQ(r.options->input_path, "a.png");
    EXPECT_EQ(r.options->output_path, "b.png");
    EXPECT_TRUE(r.options->integrated);
}

TEST(CommandLine, LastOccurrenceWinsAndDefaultsAreEmpty) {
    // The later value replaces the earlier one. " 1_000 " is read as 1000, the way Python's int()
    // accepts outer spaces and underscores between digits.
    CommandLineResult r = _parse_command_line(
        {"--language", "DE", "--language=IT", "--owner-hwnd", "12", "--owner-hwnd", " 1_000 "});
    ASSERT_TRUE(r.options.has_value());
    EXPECT_EQ(r.options->language, "IT");
    EXPECT_EQ(r.options->owner_hwnd, 1000);

    // No arguments at all is a valid command line, not a usage error.
    CommandLineResult empty = _parse_command_line({});
    ASSERT_TRUE(empty.options.has_value());
    EXPECT_FALSE(empty.options->integrated);
    EXPECT_EQ(empty.options->owner_hwnd, 0);
    EXPECT_TRUE(empty.options->language.empty());
    EXPECT_TRUE(empty.options->input_path.empty());
}

TEST(CommandLine, HelpPrintsUsageAndOptionsToStandardOutput) {
    // "--he" is a shortened --help, and the last case shows that help still wins after another
    // option has been read.
    for (const Args& args : {Args{"-h"}, Args{"--help"}, Args{"--he"}, Args{"--input", "a.png", "--help"}}) {
        CommandLineResult r = _parse_command_line(args);
        EXPECT_FALSE(r.options.has_value());
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.standardOutput.rfind("usage: sharpener", 0), 0u);
        EXPECT_NE(r.standardOutput.find("--owner-hwnd OWNER_HWND"), std::string::npos);
        EXPECT_TRUE(r.standardError.empty());
    }
}

TEST(CommandLine, ArgumentsAfterDoubleDashAreNotOptions) {
    // Before the double dash "de" would be an invalid choice; after it both words are ignored, so
    // parsing succeeds and the language stays empty.
    CommandLineResult r = _parse_command_line({"--", "--language", "de"});
    ASSERT_TRUE(r.options.has_value());
    EXPECT_TRUE(r.options->language.empty());
}

}  // namespace
}  // namespace sharpener
