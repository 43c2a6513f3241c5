/*
 * Drives the language flags of the editor window and checks what a switch changes and what it
 * leaves alone. A switch is expected to store the code in the preference file, read the language
 * file again and set new texts on the existing widgets. Expected texts come from textOf(), which
 * gives an entry such as "open_photo [EN]", so a widget left in the old language fails the
 * comparison. Other tests cover the limits: an unwritable folder, a deleted language file, an open
 * photo with its pan position, and a job that is still running.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "editor/PanelTestAccess.h"
#include "editor/PreviewCanvas.h"
#include "editor/SegmentedButton.h"
#include "engine/ImageFile.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "storage/Locations.h"

namespace sharpener::testing {
namespace {

class LanguageSwitch : public AppTest {
protected:
    QPushButton* flag(TestApp& app, const std::string& code) {
        // The tests count on a single group of flags, so front() is the one the window shows.
        EXPECT_EQ(app._language_button_groups.size(), 1u);
        return app._language_button_groups.front().at(code).data();
    }

    // The window laid out on the (offscreen) screen, so the canvas has a size.
    static void layOut(TestApp& app) {
        app.resize(1280, 790);
        app.show();
        // Delivers the queued show and resize events before a test measures or renders anything.
        QApplication::processEvents();
    }

    std::string writePhoto(int width, int height) {
        Image image(width, height);
        // The cast wraps at 256, which gives a varied pattern instead of a flat area: byte 36 is
        // 252, byte 37 is 259 - 256 = 3.
        for (std::size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<std::uint8_t>(i * 7);
        // The name is fixed, so a second call in the same test would overwrite the first photo.
        const auto file = root_ / "photo.png";
        saveImageFile(image, file, ImageFormat::Png);
        return file.string();
    }

    // Every text of the window that a switch sets, in the language `code` of the test's file.
    static void expectWindowIn(TestApp& app, const std::string& code) {
        SCOPED_TRACE("language " + code);
        // Looked up anew on each call and turned into a QString, the type the widgets return.
        auto t = [&](const char* key) { return QString::fromStdString(textOf(key, code)); };
        EXPECT_EQ(app.current_language, code);
        EXPECT_EQ(app.windowTitle(), t("app_name") + " " + t("app_title"));
        EXPECT_EQ(PanelTestAccess::appNameLabel(app)->text(), app.windowTitle());
        EXPECT_EQ(PanelTestAccess::helpButton(app)->text(), t("help"));
        EXPECT_EQ(PanelTestAccess::openButton(app)->text(), t("open_photo"));
        EXPECT_EQ(QString::fromStdString(PanelTestAccess::sidebarTitleTextVar(app).get()),
                  t("sidebar_title"));
        EXPECT_EQ(QString::fromStdString(PanelTestAccess::sidebarDescriptionTextVar(app).get()),
                  t("sidebar_description"));
        EXPECT_EQ(PanelTestAccess::viewHintLabel(app)->text(), t("view_hint"));
        // An assertion that ends this helper, because front() on an empty list would be undefined.
        ASSERT_EQ(PanelTestAccess::sliderRows(app).size(), 1u);
        // The slider's value is put into the pattern of the current language, so the number stays
        // 80 while the tag changes.
        EXPECT_EQ(PanelTestAccess::sliderRows(app).front().label->text(),
                  QString::fromStdString("80 % [" + code + "]"));
        EXPECT_EQ(PanelTestAccess::removeButton(app)->text(), t("sharpen_button"));
        EXPECT_EQ(PanelTestAccess::cancelButton(app)->text(), t("cancel_button"));
        EXPECT_EQ(PanelTestAccess::saveButton(app)->text(), t("save_result"));
        EXPECT_EQ(PanelTestAccess::progressTextLabel(app)->text(), t("progress"));
        EXPECT_EQ(PanelTestAccess::workspaceTitleLabel(app)->text(), t("workspace_title"));
        // The order matters too: tests pick segments by index, and a switch must not rearrange
        // them.
        EXPECT_EQ(PanelTestAccess::toolSelector(app)->values(),
                  (std::vector{textOf("preview_original", code), textOf("preview_result", code),
                               textOf("preview_compare", code)}));
        EXPECT_EQ(PanelTestAccess::viewSelector(app)->values(),
                  (std::vector{textOf("view_fit", code), textOf("view_100", code)}));
        EXPECT_EQ(PanelTestAccess::statusLabel(app)->text(), t("no_image_open"));
        ASSERT_EQ(PanelTestAccess::canvas(app)->texts().size(), 1u);
        EXPECT_EQ(PanelTestAccess::canvas(app)->texts().front().text, t("open_image_to_begin"));
    }

    // Takes the seven characters from the # on: "color: " is 7 long, so "color: #ffffff" gives
    // "#ffffff". The first match counts, so the text colour has to come before any other property
    // ending in "color". Without a match the result is empty, which equals neither expected
    // colour.
    static std::string flagColour(QPushButton* button) {
        const std::string style = button->styleSheet().toStdString();
        const auto at = style.find("color: #");
        return at == std::string::npos ? std::string() : style.substr(at + 7, 7);
    }
};

TEST_F(LanguageSwitch, FlagClicksSwitchEveryTextAndMoveTheTextButtonColour) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    layOut(app);
    expectWindowIn(app, "EN");
    // EN comes last because the app starts in it; this way it is also reached by a real switch,
    // from IT.
    for (const std::string clicked : {"DE", "ES", "FR", "IT", "EN"}) {
        flag(app, clicked)->click();
        expectWindowIn(app, clicked);
        // The file holds the bare code, with no line end or other text around it.
        EXPECT_EQ(readFile(preferenceFile()), clicked);
        for (const std::string& code : supportedCodes()) {
            // Without flag files every button shows its code, and only the colour marks the language.
            EXPECT_EQ(flag(app, code)->text().toStdString(), code);
            EXPECT_TRUE(flag(app, code)->icon().isNull());
            // Checked for each supported code, so the flag chosen before must also have lost its
            // white.
            EXPECT_EQ(flagColour(flag(app, code)), code == clicked ? "#ffffff" : "#d7deea") << code;
        }
    }
    EXPECT_TRUE(errorBoxes().empty());
}

TEST_F(LanguageSwitch, StandardButtonsOfBoxesAndDialogsFollowTheLanguage) {
    // Copied before the start, so that the app finds the Qt translations in its own program
    // folder.
    std::filesystem::copy(_runtime_base_directory() / "translations", program_ / "translations");
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    // The column of a text is the index of its language in order below. The & marks the shortcut
    // letter and is part of the button's text, so it is compared as well.
    const std::vector<std::pair<QMessageBox::StandardButton, std::vector<QString>>> expected{
        // EN, DE, ES, FR, IT after a click on their flags
        {QMessageBox::Yes, {"&Yes", "&Ja", "&Sí", "&Oui", "&Sì"}},
        {QMessageBox::No, {"&No", "&Nein", "&No", "&Non", "&No"}},
        {QMessageBox::Cancel, {"Cancel", "Abbrechen", "Cancelar", "Annuler", "Annulla"}},
        {QMessageBox::Open, {"Open", "Öffnen", "Abrir", "Ouvrir", "Apri"}},
        {QMessageBox::Save, {"Save", "Speichern", "Guardar", "Enregistrer", "Salva"}},
    };
    const std::vector<std::string> order{"EN", "DE", "ES", "FR", "IT"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        flag(app, order[i])->click();
        // A new box in each round takes its button texts under the language just chosen.
        QMessageBox box;
        for (const auto& [button, texts] : expected) box.addButton(button);
        for (const auto& [button, texts] : expected) {
            EXPECT_EQ(box.button(button)->text(), texts[i]) << order[i];
        }
    }
}

TEST_F(LanguageSwitch, CodesAreUpperCasedAndUnsupportedOnesIgnored) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    // Upper-casing alone does not make a code valid: "d" becomes "D" and is refused, and "DEU" is
    // not cut down to DE.
    for (const std::string ignored : {"NL", "", "d", "DEU"}) {
        app._select_language(ignored);
        EXPECT_EQ(app.current_language, "EN") << ignored;
        // Also shows that a language given on the command line is not stored by the start itself.
        EXPECT_FALSE(std::filesystem::exists(preferenceFile())) << ignored;
    }
    // Lower case is accepted, and both the app and the file then hold the upper-case form.
    app._select_language("it");
    EXPECT_EQ(app.current_language, "IT");
    EXPECT_EQ(readFile(preferenceFile()), "IT");
}

// Run as a user who cannot write there (root can write anywhere, so it drops to "nobody").
TEST_F(LanguageSwitch, UnwritableSettingsFolderShowsTheBoxAndChangesNothing) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    // Written after the start and different from both EN and DE, so an overwritten file or a
    // switch to the stored language would show.
    writeTextPreference("FR");
    using std::filesystem::perms;
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms enterable = perms::owner_exec | perms::group_exec | perms::others_exec;
    // The test folder becomes 0755, so another user can still pass through it to the settings
    // folder.
    std::filesystem::permissions(root_, readable | enterable | perms::owner_write);
    std::filesystem::permissions(preferenceFile(), readable);
    // The folder becomes 0555 and the file 0444: the first stops new or renamed files, the second
    // stops writing in place.
    std::filesystem::permissions(settingsFolder(), readable | enterable);
    // A copy, because a refused switch must leave the global catalogs equal to what they were.
    const LanguageCatalogs before = LANGUAGE_CATALOGS;
    // The statement runs in a child process, so giving up root does not touch the test runner. The
    // group is dropped before the user, since setgid would fail once root is gone. The boxes exist
    // in the child's memory alone, so the checks run there and report through the exit status: box
    // 1, window 2, file 4, catalogs 8, added up, so that 5 means box and file.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(10);
            app._select_language("DE");
            const auto boxes = errorBoxes();
            int failed = 0;
            if (boxes.size() != 1 || boxes.front().title != textOf("language_save_failed_title", "EN") ||
                boxes.front().message.rfind("Not saved: ", 0) != 0 ||
                boxes.front().message.find("[EN]") == std::string::npos) {
                // The number of boxes tells a missing box from one with the wrong text.
                std::fprintf(stderr, "box: %zu\n", boxes.size());
                failed |= 1;
            }
            if (app.current_language != "EN" || PanelTestAccess::openButton(app)->text() != "open_photo [EN]")
                failed |= 2;
            if (readFile(preferenceFile()) != "FR") failed |= 4;
            if (!(LANGUAGE_CATALOGS == before)) failed |= 8;
            std::_Exit(failed);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LanguageSwitch, ResultSegmentAndActualSizeViewSurviveWithTheirPan) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    layOut(app);
    // Larger than the 1280 x 790 window in both directions, so at 100 % there is room to pan.
    app._open_image(writePhoto(2400, 1600));
    ASSERT_NE(app.original_image, nullptr);
    PanelTestAccess::viewSelector(app)->segment(1)->click();
    // Renders directly, without advancing the scheduler, before the mouse calls start.
    app._render_canvas();
    app._on_canvas_press({100, 100});
    // The pointer moves 60 left and 30 up, which shifts the visible part away from the middle of
    // the photo.
    app._on_canvas_drag({40, 70});
    app._on_canvas_release({40, 70});
    const auto pan = PanelTestAccess::panCenter(app);
    ASSERT_TRUE(pan);
    // The middle is 2400 / 2 and 1600 / 2. If the pan were still there, its survival below would
    // prove nothing.
    ASSERT_NE(*pan, std::pair(1200.0, 800.0));

    flag(app, "FR")->click();
    EXPECT_EQ(PanelTestAccess::toolSelector(app)->selected(), textOf("preview_result", "FR"));
    EXPECT_EQ(PanelTestAccess::viewSelector(app)->selected(), textOf("view_100", "FR"));
    // The view mode is stored as the visible text, so a switch has to translate it along with the
    // selector.
    EXPECT_EQ(PanelTestAccess::viewMode(app).get(), textOf("view_100", "FR"));
    EXPECT_EQ(PanelTestAccess::panCenter(app), pan);
    // Rendered at once, still at 100 %: the picture fills the canvas from its corner.
    ASSERT_EQ(PanelTestAccess::canvas(app)->images().size(), 1u);
    EXPECT_EQ(PanelTestAccess::canvas(app)->images().front().bitmap.width(),
              PanelTestAccess::canvas(app)->width());
    // Nothing has been sharpened, so the result is still the opened photo after the switch.
    EXPECT_EQ(app.original_image, PanelTestAccess::resultImage(app));
}

TEST_F(LanguageSwitch, StatusLineChangesOnlyWithoutAPhoto) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    flag(app, "ES")->click();
    EXPECT_EQ(PanelTestAccess::statusLabel(app)->text().toStdString(), textOf("no_image_open", "ES"));
    app._open_image(writePhoto(40, 30));
    EXPECT_EQ(PanelTestAccess::statusLabel(app)->text().toStdString(), textOf("photo_ready", "ES"));
    flag(app, "DE")->click();
    // With a photo open the line keeps its Spanish text, while the German button below shows that
    // the switch did happen.
    EXPECT_EQ(PanelTestAccess::statusLabel(app)->text().toStdString(), textOf("photo_ready", "ES"));
    EXPECT_EQ(PanelTestAccess::openButton(app)->text().toStdString(), textOf("open_photo", "DE"));
}

TEST_F(LanguageSwitch, LanguageFileDeletedMeanwhileShowsKeysEverywhere) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    layOut(app);
    // Chosen while the file still exists, so the last check follows a selection made under its
    // English label.
    PanelTestAccess::viewSelector(app)->segment(1)->click();
    std::filesystem::remove(languageFile());
    flag(app, "DE")->click();
    // The title does not fall back to its two keys like the other texts, but to one fixed word.
    EXPECT_EQ(app.windowTitle(), "PROGRAMM");
    EXPECT_EQ(PanelTestAccess::appNameLabel(app)->text(), "PROGRAMM");
    for (const auto& [widget, key] : std::vector<std::pair<QWidget*, std::string>>{
             {PanelTestAccess::helpButton(app), "help"},
             {PanelTestAccess::openButton(app), "open_photo"},
             {PanelTestAccess::viewHintLabel(app), "view_hint"},
             {PanelTestAccess::removeButton(app), "sharpen_button"},
             {PanelTestAccess::saveButton(app), "save_result"},
             {PanelTestAccess::statusLabel(app), "no_image_open"},
             {PanelTestAccess::workspaceTitleLabel(app), "workspace_title"},
             {PanelTestAccess::sliderRows(app).front().label, "percent_value"}}) {
        // Read as a Qt property because the list mixes labels and buttons, and their common base
        // QWidget has no text().
        EXPECT_EQ(widget->property("text").toString().toStdString(), key);
    }
    EXPECT_EQ(PanelTestAccess::sidebarTitleTextVar(app).get(), "sidebar_title");
    EXPECT_EQ(PanelTestAccess::toolSelector(app)->values(),
              (std::vector<std::string>{"preview_original", "preview_result", "preview_compare"}));
    // The choices stay where they were, now labelled with their keys.
    EXPECT_EQ(PanelTestAccess::toolSelector(app)->selected(), "preview_result");
    EXPECT_EQ(PanelTestAccess::viewSelector(app)->selected(), "view_100");
}

TEST_F(LanguageSwitch, CurrentFlagRewritesThePreferenceAndRereadsTheFile) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    // A different language than the running one, so the click on EN has something to replace.
    writeTextPreference("it");
    std::string file = readFile(languageFile());
    const std::string old = "\"help [EN]\"";
    // The quotes are part of the search, so the value is matched and not the key. If it were
    // absent, replace() would throw and the test would fail.
    file.replace(file.find(old), old.size(), "\"Help me\"");
    // The temporary stream closes at the end of the statement, so the new content is on disk
    // before the click.
    std::ofstream(languageFile(), std::ios::binary | std::ios::trunc) << file;

    flag(app, "EN")->click();
    EXPECT_EQ(readFile(preferenceFile()), "EN");
    EXPECT_EQ(PanelTestAccess::helpButton(app)->text(), "Help me");
}

TEST_F(LanguageSwitch, NextStartUsesTheChosenLanguageUnlessTheCommandLineNamesOne) {
    TestApp& first = startApp();
    flag(first, "FR")->click();
    // A second window in the same test stands for the next start and reads the code the click
    // stored.
    EXPECT_EQ(startApp().current_language, "FR");
    CommandLineOptions options;
    options.language = "IT";
    EXPECT_EQ(startApp(options).current_language, "IT");
    // The command line wins for that run only; the stored choice stays FR.
    EXPECT_EQ(readFile(preferenceFile()), "FR");
}

// Workers hand text keys to the UI thread, which looks them up when it shows them.
TEST_F(LanguageSwitch, RunningJobKeepsRunningAndItsNextStatusComesInTheNewLanguage) {
    CommandLineOptions options;
    options.language = "EN";
    TestApp& app = startApp(options);
    app._open_image(writePhoto(40, 30));
    // The state of a running job is set by hand, so no sharpening has to run.
    PanelTestAccess::processing(app) = true;
    app._set_editor_enabled(false);
    std::thread worker([&app] {
        app._queue_processing_status("sharpen_running", 36, {{"done", "3"}, {"total", "9"}});
    });
    // After the join the status is certainly queued before the switch, yet its key has not been
    // looked up.
    worker.join();
    flag(app, "IT")->click();
    EXPECT_TRUE(app._processing());
    EXPECT_FALSE(PanelTestAccess::openButton(app)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::removeButton(app)->isEnabled());
    EXPECT_TRUE(flag(app, "DE")->isEnabled());
    // Lets the UI side pick up the queued status, which by now finds Italian as the current
    // language.
    scheduler_->advance(30);
    // The arguments 3 and 9 travelled with the key and are filled into the Italian pattern at this
    // point.
    EXPECT_EQ(PanelTestAccess::statusLabel(app)->text().toStdString(), "Tile 3 of 9 [IT]");
    EXPECT_DOUBLE_EQ(PanelTestAccess::progressTarget(app), 36.0);
}

}  // namespace
}  // namespace sharpener::testing
