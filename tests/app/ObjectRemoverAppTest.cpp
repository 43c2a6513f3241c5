#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/ObjectRemoverApp.h"
#include "i18n/CatalogValidation.h"
#include "i18n/LanguageCatalogs.h"
#include "support/FakeToolkit.h"
#include "support/ManualScheduler.h"
#include "ui/Scheduler.h"
#include "ui/Toolkit.h"

namespace sharpener {
namespace {

// A private app-data folder, a scripted toolkit and a hand-driven scheduler per test.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("app-test-" + std::to_string(random()));
        std::filesystem::create_directories(root_ / "appdata");
        saved_appdata_ = std::getenv("APPDATA") ? std::getenv("APPDATA") : "";
        setenv("APPDATA", (root_ / "appdata").c_str(), 1);
        setToolkit(toolkit_);
        setScheduler(scheduler_);
        // As after start-up without a language file.
        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
        _fill_missing_language_keys(LANGUAGE_CATALOGS);
    }
    void TearDown() override {
        setenv("APPDATA", saved_appdata_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root_;
    std::string saved_appdata_;
    std::shared_ptr<testing::FakeToolkit> toolkit_ = std::make_shared<testing::FakeToolkit>();
    std::shared_ptr<testing::ManualScheduler> scheduler_ = std::make_shared<testing::ManualScheduler>();
};

TEST_F(AppTest, StagesBuildTheEditorWithoutShowingTheWindow) {
    CommandLineOptions options;
    options.language = "EN";
    options.owner_hwnd = -5;
    auto app = _create_application_root_hidden(options);
    EXPECT_EQ(app->_startup_stage, "Bildbereich");
    EXPECT_TRUE(app->_startup_error.empty());
    EXPECT_EQ(app->owner_hwnd, 0);
    EXPECT_EQ(app->current_language, "EN");
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "appdata" / "mresreg"));
    EXPECT_FALSE(app->isVisible());
    EXPECT_TRUE(app->_boot_frame.isNull());
    EXPECT_NE(app->open_button, nullptr);
    // Filled empty catalogs: the title is the two key names.
    EXPECT_EQ(app->windowTitle().toStdString(), "app_name app_title");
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
    EXPECT_LT(app.geometry().right(), -20000);
    EXPECT_FALSE(app.isVisible());
}

TEST_F(AppTest, AFailingStageShowsTheFailureScreenNamingIt) {
    // A file where the settings folder belongs makes the first stage fail.
    std::ofstream(root_ / "appdata" / "mresreg") << "not a folder";
    CommandLineOptions options;
    auto app = _create_application_root_hidden(options);
    EXPECT_EQ(app->_startup_stage, "Anwendungsordner");
    EXPECT_EQ(app->_startup_error.rfind("Traceback (most recent call last):", 0), 0u);
    auto boxes = app->findChildren<QPlainTextEdit*>();
    ASSERT_EQ(boxes.size(), 1);
    const std::string details = boxes.front()->toPlainText().toStdString();
    EXPECT_EQ(details.rfind("Startabschnitt: Anwendungsordner\n\n", 0), 0u) << details;
    EXPECT_TRUE(boxes.front()->isReadOnly());
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(app->open_button, nullptr);
}

TEST_F(AppTest, CloseEndsTheProcessWithStatusZeroWithoutRunningPendingTimers) {
    CommandLineOptions options;
    auto app = _create_application_root_hidden(options);
    EXPECT_EXIT(
        {
            scheduler_->after(10, [] { std::_Exit(3); });
            app->_close_application();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sharpener
