/*
 * Checks the screen that replaces the editor when a startup stage fails. The named stage is made
 * to throw, and the app is then expected to write the trace to the startup log and show one window
 * with a title, a details box and a close button. The details box joins the stage name, the trace
 * and, if the log could be written, its path. The remaining tests cover integrated mode, very long
 * traces, an unwritable program folder and both ways of closing.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "editor/PanelTestAccess.h"

namespace sharpener::testing {
namespace {

// From the first stage to the last. The names are compared with _startup_stage and with the text
// on the screen, so they have to match the app's own exactly.
const char* const kStages[] = {"Anwendungsordner", "Sprache und Flaggen", "Programmstatus",
                               "Bedienoberfläche", "Übersetzungen",       "Fensterereignisse",
                               "Bildbereich"};

class StartupFailure : public AppTest {
protected:
    static std::string details(TestApp& app) {
        const auto boxes = app.findChildren<QPlainTextEdit*>();
        // A wrong number of boxes becomes a text that no comparison expects, because ASSERT macros
        // cannot be used in a function that returns a value.
        return boxes.size() == 1 ? boxes.front()->toPlainText().toStdString() : std::string("no single box");
    }
};

TEST_F(StartupFailure, EveryStageThatFailsShowsOnlyTheScreenNamingIt) {
    for (const std::string stage : kStages) {
        SCOPED_TRACE(stage);
        CommandLineOptions options;
        options.language = "DE";
        TestApp& app = startApp(options, stage);
        EXPECT_EQ(app._startup_stage, stage);
        const std::string log = startupLog().string();
        // Each round compares the whole file, so a new failure has to replace the trace of the
        // round before.
        EXPECT_EQ(readFile(startupLog()), app._startup_error);
        EXPECT_EQ(details(app),
                  "Startabschnitt: " + stage + "\n\n" + app._startup_error + "\nFehlerprotokoll:\n" + log);
        EXPECT_NE(app._startup_error.find("StageFailure: stage failed on purpose"), std::string::npos);

        // Nothing of the editor or the boot placeholder is left beside the screen.
        EXPECT_TRUE(PanelTestAccess::openButton(app).isNull());
        EXPECT_TRUE(PanelTestAccess::canvas(app).isNull());
        EXPECT_TRUE(app._boot_frame.isNull());
        const auto labels = app.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text().toStdString(), textOf("startup_failed_title", "DE"));
        const auto buttons = app.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.front()->text().toStdString(), textOf("close_program", "DE"));
        EXPECT_TRUE(app.isVisible());
        // No shortcut or drop reaches the editor behind the screen.
        for (const QShortcut* shortcut : app.findChildren<QShortcut*>()) EXPECT_FALSE(shortcut->isEnabled());
        EXPECT_FALSE(app.acceptDrops());
    }
}

TEST_F(StartupFailure, IntegratedModeShowsTheScreenOpaqueAndOnTheScreen) {
    CommandLineOptions options;
    options.integrated = true;
    TestApp& app = startApp(options, "Bedienoberfläche");
    EXPECT_TRUE(app.isVisible());
    // Integrated mode starts transparent and off-screen, so the failure has to undo both or nobody
    // would see it.
    EXPECT_DOUBLE_EQ(app.windowOpacity(), 1.0);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(app.geometry())) << app.geometry().x() << "," << app.geometry().y();
    // On a screen narrower than 400 the bound is the screen's width, for example 320.
    EXPECT_GE(app.width(), std::min(area.width(), 400));
}

TEST_F(StartupFailure, LongTraceIsCutToItsLast4500CharactersInTheBox) {
    CommandLineOptions options;
    options.language = "EN";
    // Two-byte letters: the cut counts characters, not bytes.
    std::string message;
    // 3000 two-byte and 3000 one-byte letters make 9000 bytes. A cut at 4500 bytes would keep only
    // about 3000 letters.
    for (int i = 0; i < 6000; ++i) message += i % 2 == 0 ? "ü" : "x";
    // Built by hand instead of through startApp(), because the message must be set before the
    // stages run.
    auto app = std::make_unique<TestApp>(options, program_);
    app->failingStage = "Programmstatus";
    app->failureMessage = message;
    app->_run_startup_stages();
    // In a QString each of these letters is one unit, so right(4500) counts letters.
    const QString trace = QString::fromStdString(app->_startup_error);
    ASSERT_GT(trace.size(), 6000);
    // Only the box is shortened; the log keeps the whole trace.
    EXPECT_EQ(readFile(startupLog()), app->_startup_error);
    EXPECT_EQ(QString::fromStdString(details(*app)), "Startabschnitt: Programmstatus\n\n" +
                                                         trace.right(4500) + "\nFehlerprotokoll:\n" +
                                                         QString::fromStdString(startupLog().string()));
}

TEST_F(StartupFailure, UnwritableProgramFolderLeavesOutTheLogLines) {
    // A file where a folder is expected: no user, root included, can write below it.
    std::ofstream(root_ / "not-a-folder") << "x";
    CommandLineOptions options;
    // The last argument is the program folder, where the log would go; creating it fails below a
    // plain file.
    TestApp& app = startApp(options, "Übersetzungen", root_ / "not-a-folder" / "program");
    EXPECT_EQ(details(app), "Startabschnitt: Übersetzungen\n\n" + app._startup_error);
    EXPECT_EQ(details(app).find("Fehlerprotokoll:"), std::string::npos);
}

TEST_F(StartupFailure, ClosingByTheButtonOrTheWindowEndsWithStatusZero) {
    TestApp& app = startApp({}, "Bildbereich");
    // value(0) gives null for an empty list, which the next line turns into a clean test failure.
    auto* button = app.findChildren<QPushButton*>().value(0);
    ASSERT_NE(button, nullptr);
    // The exit happens in a child process, so the window still exists here for the second way of
    // closing.
    EXPECT_EXIT(button->click(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(app.close(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sharpener::testing
