/*
 * Checks the layer that translates titles and messages before it passes dialogs on to another
 * toolkit. The fixture puts a TranslatingToolkit over a FakeToolkit, which records what would be
 * shown and hands out prepared answers. For error boxes the layer also asks a callback for a
 * replacement message; here the callback records its arguments and then throws or returns what the
 * test has set. The language comes from the application found above the parent widget.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <stdexcept>

#include "i18n/CatalogTestSupport.h"
#include "i18n/LanguageHost.h"
#include "i18n_qt/TranslatingToolkit.h"
#include "i18n_qt/TranslationHooks.h"
#include "support/FakeToolkit.h"

namespace sharpener {
namespace {

class App : public QWidget, public LanguageHost {
public:
    App() : LanguageHost("DE") {}
};

class TranslatingToolkitTest : public test::CatalogTest {
protected:
    // The arguments of one call to the replacement callback, which show what was already
    // translated at that point.
    struct FriendlyCall {
        QWidget* parent;
        std::string title;
        std::string message;
    };

    void SetUp() override {
        CatalogTest::SetUp();
        // The toolkit is global and a test below replaces it, so the one in use is kept and put
        // back in TearDown.
        savedToolkit_ = currentToolkit();
        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
        for (auto& [code, catalog] : LANGUAGE_CATALOGS) {
            if (code == "DE") {
                catalog.set("processing_failed_title", "Verarbeitung fehlgeschlagen");
                catalog.set("processing_failed_message", "Fehler: {error}");
                catalog.set("open_image", "Bild öffnen");
                catalog.set("help", "Hilfe");
            }
        }
        fake = std::make_shared<testing::FakeToolkit>();
        layer = std::make_shared<TranslatingToolkit>(
            fake, [this](QWidget* parent, const std::string& title, const std::string& message) {
                // Recorded before the throw, so a failing callback leaves its trace as well.
                friendlyCalls.push_back({parent, title, message});
                if (throwFromFriendly) throw std::runtime_error("broken rule");
                return replacement;
            });
    }

    void TearDown() override {
        setToolkit(savedToolkit_);
        CatalogTest::TearDown();
    }

    App app;
    std::shared_ptr<testing::FakeToolkit> fake;
    std::shared_ptr<TranslatingToolkit> layer;
    std::vector<FriendlyCall> friendlyCalls;
    // What the callback returns; nullopt means that it has no better message to offer.
    std::optional<std::string> replacement;
    bool throwFromFriendly = false;

private:
    std::shared_ptr<Toolkit> savedToolkit_;
};

TEST_F(TranslatingToolkitTest, ErrorBoxAsksForTheReplacementWithTheRawTitleAndTheTranslatedMessage) {
    replacement = "friendly text";
    auto* button = new QWidget(&app);
    layer->showError(button, "processing_failed_title", "processing_failed_message");

    ASSERT_EQ(friendlyCalls.size(), 1u);
    EXPECT_EQ(friendlyCalls[0].parent, button);
    // The callback gets the title as a key, so it can recognise the kind of error in any language,
    // but the message already in translation. The box itself then shows the translated title with
    // the replacement.
    EXPECT_EQ(friendlyCalls[0].title, "processing_failed_title");
    EXPECT_EQ(friendlyCalls[0].message, "Fehler: {error}");
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].parent, button);
    EXPECT_EQ(fake->calls[0].title, "Verarbeitung fehlgeschlagen");
    EXPECT_EQ(fake->calls[0].message, "friendly text");
}

TEST_F(TranslatingToolkitTest, ErrorBoxKeepsItsTranslatedMessageWithoutOrWithABrokenReplacement) {
    // Two ways to get no replacement: the first call receives nullopt, the second an exception
    // that must not escape from showError. "Speichern" is no key and passes through unchanged.
    layer->showError(&app, "Speichern", "help");
    throwFromFriendly = true;
    layer->showError(&app, "Speichern", "help");
    ASSERT_EQ(fake->calls.size(), 2u);
    for (const auto& box : fake->calls) {
        EXPECT_EQ(box.title, "Speichern");
        EXPECT_EQ(box.message, "Hilfe");
    }
}

TEST_F(TranslatingToolkitTest, OtherBoxesAreTranslatedButNeverReplaced) {
    replacement = "friendly text";
    const std::string trace = "Traceback (most recent call last):\n  File x\nMemoryError";
    layer->showWarning(&app, "help", trace);
    layer->showInfo(&app, "open_image", "no key at all");
    // The replacement is set, so an untouched message alone would not be enough: the callback must
    // not even be asked.
    EXPECT_TRUE(friendlyCalls.empty());
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].kind, "warning");
    EXPECT_EQ(fake->calls[0].title, "Hilfe");
    EXPECT_EQ(fake->calls[0].message, trace);
    EXPECT_EQ(fake->calls[1].kind, "info");
    EXPECT_EQ(fake->calls[1].title, "Bild öffnen");
    EXPECT_EQ(fake->calls[1].message, "no key at all");
}

TEST_F(TranslatingToolkitTest, YesNoQuestionTranslatesBothKeysAndReturnsTheAnswer) {
    // Handed out one for each question, in this order.
    fake->yesNoAnswers = {true, false};
    EXPECT_TRUE(layer->askYesNo(&app, "help", "open_image"));
    EXPECT_FALSE(layer->askYesNo(&app, "help", "open_image"));
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].title, "Hilfe");
    EXPECT_EQ(fake->calls[0].message, "Bild öffnen");
}

TEST_F(TranslatingToolkitTest, FileDialogsTranslateOnlyTheTitleAndReturnTheChoice) {
    fake->fileAnswers = {std::string("/photos/a.png"), std::nullopt};
    // The file name and the filter label are "help", which is a key with a German text. They must
    // still arrive as "help", since only the title is looked up.
    FileDialogRequest request{"open_image", "/photos", "help", ".png", {{"help", {"*.png"}}}};
    EXPECT_EQ(layer->askOpenFileName(&app, request), std::optional<std::string>("/photos/a.png"));
    EXPECT_EQ(layer->askSaveFileName(&app, request), std::nullopt);

    ASSERT_EQ(fake->calls.size(), 2u);
    for (const auto& dialog : fake->calls) {
        EXPECT_EQ(dialog.request.title, "Bild öffnen");
        EXPECT_EQ(dialog.request.initialDir, "/photos");
        EXPECT_EQ(dialog.request.initialFile, "help");
        ASSERT_EQ(dialog.request.fileTypes.size(), 1u);
        EXPECT_EQ(dialog.request.fileTypes[0].label, "help");
    }
}

TEST_F(TranslatingToolkitTest, WithoutAnApplicationNothingIsTranslated) {
    QWidget otherWindow;
    replacement = "friendly text";
    // Without a parent there is no application to take a language from, so the texts stay as they
    // are. The callback is asked all the same and its replacement is shown.
    layer->showError(nullptr, "processing_failed_title", "help");
    layer->showWarning(&otherWindow, "help", "help");
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].title, "processing_failed_title");
    EXPECT_EQ(fake->calls[0].message, "friendly text");
    ASSERT_EQ(friendlyCalls.size(), 1u);
    EXPECT_EQ(friendlyCalls[0].parent, nullptr);
    EXPECT_EQ(friendlyCalls[0].message, "help");
    EXPECT_EQ(fake->calls[1].title, "help");
}

TEST_F(TranslatingToolkitTest, ALanguageSwitchTakesEffectForTheNextBox) {
    for (auto& [code, catalog] : LANGUAGE_CATALOGS) {
        if (code == "FR") catalog.set("help", "Aide");
    }
    layer->showInfo(&app, "help", "help");
    app.current_language = "FR";
    layer->showInfo(&app, "help", "help");
    // The English catalog has no "help". The key appears then, not the German or French text of
    // the boxes before.
    app.current_language = "EN";
    layer->showInfo(&app, "help", "help");
    ASSERT_EQ(fake->calls.size(), 3u);
    EXPECT_EQ(fake->calls[0].title, "Hilfe");
    EXPECT_EQ(fake->calls[1].title, "Aide");
    EXPECT_EQ(fake->calls[2].title, "help");
}

TEST_F(TranslatingToolkitTest, InstallingTwiceWrapsOnce) {
    // Gives the hooks a known toolkit to wrap. The global toolkit is changed from here on until
    // TearDown.
    setToolkit(fake);
    _install_dialog_translation_hooks(nullptr);
    _install_dialog_translation_hooks(nullptr);
    auto* installed = dynamic_cast<TranslatingToolkit*>(currentToolkit().get());
    ASSERT_NE(installed, nullptr);
    // The inner toolkit must be the fake itself; a second wrapping would put another translating
    // layer in between.
    EXPECT_EQ(installed->inner(), fake);

    toolkit().showWarning(&app, "help", "help");
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].title, "Hilfe");
}

TEST(TranslatingToolkit, RefusesToWrapNothing) {
    // A missing toolkit has to show up at construction, not when the first dialog is opened.
    EXPECT_THROW(TranslatingToolkit(nullptr, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace sharpener
