/*
 * Checks the application window around its start and end: a complete start, integrated mode, a
 * failing first stage, the hand-over to the folder revealer, and closing. Most tests prepare files
 * or options first and then call startApp(), which runs the startup stages; two construct the app
 * directly, because the constructor is enough for them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "desktop/ShowInFolder.h"
#include "editor/PanelTestAccess.h"

namespace sharpener::testing {
namespace {

TEST_F(AppTest, StagesBuildTheEditorWithoutShowingTheWindow) {
    // As after start-up without a language file.
    LANGUAGE_CATALOGS = emptyLanguageCatalogs();
    // Both steps come before the start, so the stages meet catalogs that hold key names.
    _fill_missing_language_keys(LANGUAGE_CATALOGS);
    CommandLineOptions options;
    options.language = "EN";
    options.owner_hwnd = -5;
    TestApp& app = startApp(options);
    EXPECT_EQ(app._startup_stage, "Bildbereich");
    EXPECT_TRUE(app._startup_error.empty());
    // The negative window handle from the options is not kept; it becomes 0.
    EXPECT_EQ(app.owner_hwnd, 0);
    EXPECT_EQ(app.current_language, "EN");
    EXPECT_TRUE(std::filesystem::is_directory(settingsFolder()));
    EXPECT_FALSE(app.isVisible());
    EXPECT_TRUE(app._boot_frame.isNull());
    EXPECT_NE(PanelTestAccess::openButton(app), nullptr);
    // Filled empty catalogs: the title is the two key names.
    EXPECT_EQ(app.windowTitle().toStdString(), "app_name app_title");
    // The idle render and the reveal wait for the main loop, plus the 150 ms render.
    EXPECT_GE(scheduler_->pending().size(), 3u);
}

TEST_F(AppTest, IntegratedModeStartsTransparentAndOffScreen) {
    CommandLineOptions options;
    options.integrated = true;
    options.output_path = (root_ / "out.png").string();
    ObjectRemoverApp app(options);
    EXPECT_TRUE(app.integrated_mode);
    EXPECT_DOUBLE_EQ(app.windowOpacity(), 0.0);
    // The right edge is compared, so the full width of the window lies beyond that point.
    EXPECT_LT(app.geometry().right(), -20000);
    EXPECT_FALSE(app.isVisible());
}

TEST_F(AppTest, TheEditorsShowInFolderReachesTheDesktopLayer) {
    ObjectRemoverApp app{CommandLineOptions{}};
    std::vector<std::filesystem::path> revealed;
    setFolderRevealer([&](const std::filesystem::path& file) {
        revealed.push_back(file);
        // The answer false has to come back through _show_in_folder().
        return false;
    });
    EXPECT_FALSE(app._show_in_folder(root_ / "out.png"));
    // Reset before revealed goes out of scope, since the installed lambda refers to it.
    setFolderRevealer(nullptr);
    EXPECT_EQ(revealed, std::vector<std::filesystem::path>{root_ / "out.png"});
}

TEST_F(AppTest, AFileWhereTheSettingsFolderBelongsFailsTheFirstStage) {
    // Created before the start, so the first stage cannot make its folder at this path.
    std::ofstream(settingsFolder()) << "not a folder";
    TestApp& app = startApp();
    EXPECT_EQ(app._startup_stage, "Anwendungsordner");
    // rfind with position 0 tests for a prefix without searching the rest.
    EXPECT_EQ(app._startup_error.rfind("Traceback (most recent call last):", 0), 0u);
    EXPECT_NE(app._startup_error.find("filesystem_error"), std::string::npos) << app._startup_error;
    auto boxes = app.findChildren<QPlainTextEdit*>();
    ASSERT_EQ(boxes.size(), 1);
    const std::string details = boxes.front()->toPlainText().toStdString();
    EXPECT_EQ(details.rfind("Startabschnitt: Anwendungsordner\n\n", 0), 0u) << details;
    EXPECT_TRUE(boxes.front()->isReadOnly());
    EXPECT_TRUE(app.isVisible());
    // The first stage failed, so the editor was never built.
    EXPECT_EQ(PanelTestAccess::openButton(app), nullptr);
}

TEST_F(AppTest, CloseEndsTheProcessWithStatusZeroWithoutRunningPendingTimers) {
    TestApp& app = startApp();
    // Runs in a child process. The timer would end it with 3, so status 0 shows that closing did
    // not wait for it.
    EXPECT_EXIT(
        {
            scheduler_->after(10, [] { std::_Exit(3); });
            app._close_application();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sharpener::testing
