/*
 * Pins down when the message of an error box is replaced and what the replacement holds. A failure
 * title, or a message that reads as a memory failure or a trace, leads to a body in the user's
 * language, a last error file and a details line naming that file. Otherwise the result is empty,
 * which tells the caller to keep its own message, and no file is written.
 */
#include <gtest/gtest.h>

#include "base/PathText.h"
#include "errors/ErrorTestSupport.h"
#include "errors/ErrorTexts.h"
#include "errors/FriendlyMessage.h"
#include "errors/LastErrorFile.h"

namespace sharpener {
namespace {

using test::ErrorsTest;
using test::FakeApplication;

// Builds the expected box text from a table entry: body, blank line, then the details with the
// path filled in. The 6 is the length of "{path}"; if the placeholder were missing, replace would
// throw std::out_of_range and the test would fail.
std::string withDetails(std::string_view body, std::string_view details, const std::filesystem::path& path) {
    std::string line(details);
    line.replace(line.find("{path}"), 6, utf8FromPath(path));
    return std::string(body) + "\n\n" + line;
}

TEST_F(ErrorsTest, FailureTitlesAreTheTwoKeysOrTheirTextInAnyCatalog) {
    const struct {
        const char* title;
        bool expected;
    } cases[] = {
        {"program_error_title", true},
        {"processing_failed_title", true},
        {"Verarbeitung fehlgeschlagen", true},  // German text, whatever language is current
        {"Échec du traitement", true},
        {"Program error", true},
        {"Verarbeitung fehlgeschlagen ", false},
        {"verarbeitung fehlgeschlagen", false},
        {"save_failed_title", false},
        {"Speichern fehlgeschlagen", false},
        {"", false},
    };
    // The comparison is exact, so a trailing space or a small first letter is enough to miss. The
    // save title is in the catalogs too, yet it does not count, neither as key nor as text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(_krv_title_is_failure(c.title), c.expected);
    }
}

TEST_F(ErrorsTest, FailedSharpeningInGermanGetsTheGenericTextAndTheDetailsLine) {
    FakeApplication app("DE");
    const std::string message = "Das Schärfen ist fehlgeschlagen:\nRuntimeException: node Conv_12 failed";

    const auto friendly = _krv_friendly_message(&app, "Verarbeitung fehlgeschlagen", message);

    const auto file = logsFolder() / "test_errors_last_error.txt";
    const auto& de = errorTextsFor("DE");
    ASSERT_TRUE(friendly.has_value());
    EXPECT_EQ(*friendly, withDetails(de.generic, de.details, file));
    // Spelled out once, because the comparison above takes its details text from the same table as
    // the code under test.
    EXPECT_NE(friendly->find("\n\nDetails für den Support:\n"), std::string::npos);
    // The box hides the technical message, so the file has to hold the title and that message in
    // full.
    const std::string content = readFile(file);
    EXPECT_NE(content.find("\nVerarbeitung fehlgeschlagen\n\n" + message + "\n"), std::string::npos)
        << content;
}

TEST_F(ErrorsTest, OtherTitlesAreReplacedOnlyForMemoryFailuresAndTraces) {
    FakeApplication app("EN");
    const auto& en = errorTextsFor("EN");
    const struct {
        const char* message;
        const std::string_view* body;  // null: the box keeps its own message
    } cases[] = {
        {"Could not save: unable to allocate 190 MiB", &en.memory},
        {"Traceback (most recent call last):\n  in save\nValueError: bad", &en.generic},
        {"Traceback (most recent call last):\n  in save\nMemoryError", &en.memory},
        {"Could not save: [Errno 13] Permission denied: '/out.png'", nullptr},
    };
    // "Saving failed" is no failure title, so the message alone decides. The third row is both a
    // trace and a memory failure, and the memory text wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto friendly = _krv_friendly_message(&app, "Saving failed", c.message);
        if (c.body == nullptr) {
            EXPECT_FALSE(friendly.has_value());
            continue;
        }
        ASSERT_TRUE(friendly.has_value());
        // Only the start is compared, since the path of the file follows.
        EXPECT_TRUE(friendly->starts_with(std::string(*c.body) + "\n\nDetails for support:\n")) << *friendly;
    }
}

TEST_F(ErrorsTest, AMessageKeptAsItIsWritesNoLastErrorFile) {
    FakeApplication app("EN");
    EXPECT_FALSE(_krv_friendly_message(&app, "save_failed_title", "Permission denied").has_value());
    // Writing the file would have created the folder, so its absence shows that no write was
    // attempted.
    EXPECT_FALSE(std::filesystem::exists(logsFolder()));
}

TEST_F(ErrorsTest, WithoutALogsFolderTheBodyComesWithoutDetails) {
    FakeApplication app("FR");
    blockLogsFolder();
    // Equality rather than starts_with: no blank line and no details line without a path may trail
    // the body. The title alone brings the replacement, as "boom" says nothing about memory.
    EXPECT_EQ(_krv_friendly_message(&app, "program_error_title", "boom"),
              std::string(errorTextsFor("FR").generic));
}

TEST_F(ErrorsTest, WithoutAParentTheSavedLanguageApplies) {
    savePreference("IT");
    // The title counts as a failure, but the message speaks of memory, so the memory text is
    // chosen over the generic one.
    const auto friendly = _krv_friendly_message(nullptr, "processing_failed_title", "out of memory");
    ASSERT_TRUE(friendly.has_value());
    EXPECT_TRUE(friendly->starts_with(errorTextsFor("IT").memory));
}

}  // namespace
}  // namespace sharpener
