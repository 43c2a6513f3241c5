/*
 * Follows an error box along its whole way: toolkit() passes it through the translation hooks,
 * these consult _krv_friendly_message, and the fake toolkit records what finally arrives. Keys and
 * finished texts must lead to the same box, errors that are no failure keep their translated
 * message, and warnings are left alone.
 */
#include <gtest/gtest.h>

#include "errors/ErrorTestSupport.h"
#include "errors/ErrorTexts.h"
#include "errors/FriendlyMessage.h"
#include "i18n_qt/TranslationHooks.h"

namespace sharpener {
namespace {

using test::FakeApplication;

// The error boxes of the program as the user sees them: translation layer and friendly texts.
class TranslatedErrorBox : public test::ErrorsTest {
protected:
    void SetUp() override {
        // Has to come first, so that the fake toolkit, the catalogs and the scratch folder are in
        // place when the hooks are installed.
        ErrorsTest::SetUp();
        _install_dialog_translation_hooks(_krv_friendly_message);
    }
};

TEST_F(TranslatedErrorBox, KeysAndTranslatedTextsShowTheSameFriendlyBox) {
    FakeApplication app("DE");
    toolkit().showError(&app, "processing_failed_title", "processing_failed_message");
    // Here the texts are already translated. The title still counts as a failure because catalog
    // texts are recognised as well as keys.
    toolkit().showError(&app, app._tr("processing_failed_title"), app._tr("processing_failed_message"));

    ASSERT_EQ(fake->calls.size(), 2u);
    for (const auto& box : fake->calls) {
        EXPECT_EQ(box.kind, "error");
        EXPECT_EQ(box.parent, &app);
        EXPECT_EQ(box.title, "Verarbeitung fehlgeschlagen");
        // The path after the details heading is not compared.
        EXPECT_TRUE(box.message.starts_with(std::string(errorTextsFor("DE").generic) +
                                            "\n\nDetails für den Support:\n"))
            << box.message;
    }
}

TEST_F(TranslatedErrorBox, AMemoryFailureShowsTheMemoryText) {
    FakeApplication app("EN");
    // The message is no catalog key and names a memory failure, so the memory text is used
    // although the title alone would bring the generic one.
    toolkit().showError(&app, "processing_failed_title", "std::bad_alloc");
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].title, "Processing failed");
    EXPECT_TRUE(fake->calls[0].message.starts_with(errorTextsFor("EN").memory));
}

TEST_F(TranslatedErrorBox, WithoutAParentNothingIsTranslatedButTheFriendlyTextIsInTheSavedLanguage) {
    savePreference("FR");
    toolkit().showError(nullptr, "processing_failed_title", "processing_failed_message");
    ASSERT_EQ(fake->calls.size(), 1u);
    // Without an application the title stays a key. That key still marks a failure, so the message
    // is replaced, in the saved French.
    EXPECT_EQ(fake->calls[0].title, "processing_failed_title");
    EXPECT_TRUE(fake->calls[0].message.starts_with(errorTextsFor("FR").generic));
}

TEST_F(TranslatedErrorBox, OtherErrorBoxesKeepTheirTranslatedMessage) {
    FakeApplication app("EN");
    // Both arguments are keys and get translated; neither the title nor "help" asks for a friendly
    // text.
    toolkit().showError(&app, "save_failed_title", "help");
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].title, "Saving failed");
    EXPECT_EQ(fake->calls[0].message, "Help");
}

TEST_F(TranslatedErrorBox, WarningsWithATraceAreNeverReplaced) {
    FakeApplication app("EN");
    // In an error box this trace would be replaced by the memory text, so the test shows that the
    // kind of box matters.
    const std::string trace = "Traceback (most recent call last):\n  in run\nMemoryError";
    toolkit().showWarning(&app, "help", trace);
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].title, "Help");
    EXPECT_EQ(fake->calls[0].message, trace);
    EXPECT_FALSE(std::filesystem::exists(logsFolder()));
}

}  // namespace
}  // namespace sharpener
