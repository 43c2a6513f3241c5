/*
 * Gives the application tests a whole program inside a private temporary folder. SetUp points
 * APPDATA there, installs a fake toolkit behind the translating one and a manual scheduler, then
 * writes and loads a language file. startApp builds an application on top of that and runs its
 * start-up stages, after which tests look at its widgets, its files and the recorded boxes. The
 * environment variable, toolkit, scheduler and catalogs are process-wide, so the fixture has to
 * set them before an application starts.
 */
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ObjectRemoverApp.h"
#include "errors/FriendlyMessage.h"
#include "i18n/CatalogValidation.h"
#include "i18n/LanguageCatalogs.h"
#include "i18n_qt/TranslatingToolkit.h"
#include "storage/StorageConstants.h"
#include "support/FakeToolkit.h"
#include "support/ManualScheduler.h"
#include "ui/CallbackGuard.h"
#include "ui/Scheduler.h"
#include "ui/Toolkit.h"

namespace sharpener::testing {

// Raised by a stage the test wants to fail.
struct StageFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The application with its program folder in the test's own folder, and a stage that can be
// made to fail.
class TestApp : public ObjectRemoverApp {
public:
    // The base constructor runs before programFolder_ exists, and a virtual call made there would
    // not reach this class. The test's folder therefore takes effect only for calls made after
    // construction.
    TestApp(const CommandLineOptions& options, std::filesystem::path programFolder)
        : ObjectRemoverApp(options), programFolder_(std::move(programFolder)) {}

    std::filesystem::path _program_folder() const override { return programFolder_; }

    std::string failingStage;
    std::string failureMessage = "stage failed on purpose";

protected:
    void _begin_startup_stage(const std::string& stage) override {
        // The real stage begins first, so whatever it does is already in place when the failure is
        // raised. With failingStage left empty, a stage that has a name doesn't fail.
        ObjectRemoverApp::_begin_startup_stage(stage);
        if (stage == failingStage) throw StageFailure(failureMessage);
    }

private:
    std::filesystem::path programFolder_;
};

// The texts of the test's language file: "<key> [<code>]", placeholders kept.
inline std::string textOf(const std::string& key, const std::string& code) {
    // These three texts need their placeholders, or the program would have nowhere to put its
    // values: with 80 the first becomes "80 % [EN]". Other keys just repeat themselves, so "help"
    // in DE gives "help [DE]".
    if (key == "percent_value") return "{value} % [" + code + "]";
    if (key == "sharpen_running") return "Tile {done} of {total} [" + code + "]";
    if (key == "language_save_failed_message") return "Not saved: {error} [" + code + "]";
    return key + " [" + code + "]";
}

// Private app-data and program folders, a scripted toolkit behind the translation layer, a
// hand-driven clock, and the test's language file loaded as at start-up.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/app-test-XXXXXX";
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards and each test gets a folder of its own.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        program_ = root_ / "program";
        std::filesystem::create_directories(root_ / "appdata");
        std::filesystem::create_directories(program_);
        // Copied into a string because a later setenv may invalidate what getenv returned. nullopt
        // records that the variable was not set, so TearDown can remove it again instead of
        // leaving it empty.
        savedAppdata_ =
            std::getenv("APPDATA") ? std::optional<std::string>(std::getenv("APPDATA")) : std::nullopt;
        setenv("APPDATA", (root_ / "appdata").c_str(), 1);
        savedToolkit_ = currentToolkit();
        // fake_ stays reachable as a member, so tests can read the calls that come through the
        // translating layer.
        setToolkit(std::make_shared<TranslatingToolkit>(fake_, _krv_friendly_message));
        setScheduler(scheduler_);
        // The order matters: the file must be on disk before it is loaded, and the filling step
        // then completes the loaded catalogs in place.
        writeLanguageFile(supportedCodes());
        LANGUAGE_CATALOGS = _load_language_catalogs(languageFile());
        _fill_missing_language_keys(LANGUAGE_CATALOGS);
    }

    void TearDown() override {
        // Applications are destroyed first, while the fake toolkit and the private APPDATA are
        // still installed, so nothing their destructors do reaches the real ones.
        apps_.clear();
        setCallbackErrorHandler(nullptr);
        setToolkit(savedToolkit_);
        if (savedAppdata_) {
            setenv("APPDATA", savedAppdata_->c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
        std::error_code ec;
        // A test may have made the settings folder read-only, and then its contents could not be
        // deleted. The error code keeps a folder that was never created from throwing here.
        std::filesystem::permissions(settingsFolder(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }

    static std::vector<std::string> supportedCodes() {
        return std::vector<std::string>(SUPPORTED_LANGUAGES.begin(), SUPPORTED_LANGUAGES.end());
    }

    std::filesystem::path languageFile() const { return program_ / std::string(KRV_LANGUAGES_FILE); }
    std::filesystem::path settingsFolder() const { return root_ / "appdata" / "mresreg"; }
    std::filesystem::path preferenceFile() const { return settingsFolder() / "sharpener.bin"; }
    std::filesystem::path startupLog() const { return program_ / "startup_error.log"; }

    // A catalog for each given code with every key the window shows.
    void writeLanguageFile(const std::vector<std::string>& codes) {
        static const char* const keys[] = {"app_name",
                                           "app_title",
                                           "help",
                                           "open_photo",
                                           "ai_app_label",
                                           "sidebar_title",
                                           "sidebar_description",
                                           "view_hint",
                                           "sharpen_strength",
                                           "percent_value",
                                           "sharpen_button",
                                           "cancel_button",
                                           "save_result",
                                           "apply_result",
                                           "progress",
                                           "progress_zero",
                                           "workspace_title",
                                           "preview_original",
                                           "preview_result",
                                           "preview_compare",
                                           "view_fit",
                                           "view_100",
                                           "no_image_open",
                                           "open_image_to_begin",
                                           "photo_ready",
                                           "sharpen_running",
                                           "program_error_title",
                                           "language_save_failed_title",
                                           "language_save_failed_message",
                                           "startup_failed_title",
                                           "close_program",
                                           "startup_message",
                                           "back_to_menu"};
        // ordered_json keeps insertion order, so the file lists the languages in the order of
        // codes and the keys in the order of the table above.
        nlohmann::ordered_json languages = nlohmann::ordered_json::object();
        for (const std::string& code : codes) {
            nlohmann::ordered_json catalog = nlohmann::ordered_json::object();
            for (const char* key : keys) catalog[key] = textOf(key, code);
            languages[code] = catalog;
        }
        // The file has the shape {"languages": {"EN": {"help": "help [EN]", ...}, ...}}. The
        // temporary stream is closed at the end of the statement, so the text is complete on disk
        // before anyone reads it.
        std::ofstream(languageFile(), std::ios::binary)
            << nlohmann::ordered_json{{"languages", languages}}.dump();
    }

    void writeTextPreference(const std::string& code) {
        // The settings folder may not exist yet, and opening the file would not create it. The
        // code is written as it stands, without a line end.
        std::filesystem::create_directories(settingsFolder());
        std::ofstream(preferenceFile(), std::ios::binary | std::ios::trunc) << code;
    }

    static std::string readFile(const std::filesystem::path& file) {
        // A file that can't be opened reads as an empty string, so use std::filesystem::exists
        // where missing and empty must be told apart.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Built through every stage, as _create_application_root_hidden does.
    TestApp& startApp(CommandLineOptions options = {}, const std::string& failingStage = {},
                      std::optional<std::filesystem::path> programFolder = std::nullopt) {
        // The vector holds pointers, so when it grows the applications themselves stay where they
        // are. A reference from an earlier startApp stays valid until TearDown, even when a test
        // starts several.
        apps_.push_back(std::make_unique<TestApp>(options, programFolder.value_or(program_)));
        TestApp& app = *apps_.back();
        app.failingStage = failingStage;
        app._run_startup_stages();
        // Objects handed to deleteLater wait for an event loop, and none is running here. Sending
        // these events by hand deletes them now, so tests don't find widgets that start-up has
        // already dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app;
    }

    // A snapshot taken at the time of the call; ask again after an action to see boxes that were
    // added.
    std::vector<FakeToolkit::Call> errorBoxes() const { return fake_->callsOf("error"); }

    std::filesystem::path root_;
    std::filesystem::path program_;
    // Both are created with the fixture object, so they exist before SetUp installs them, and
    // tests drive them through these members.
    std::shared_ptr<FakeToolkit> fake_ = std::make_shared<FakeToolkit>();
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>();

private:
    std::optional<std::string> savedAppdata_;
    std::shared_ptr<Toolkit> savedToolkit_;
    std::vector<std::unique_ptr<TestApp>> apps_;
};

}  // namespace sharpener::testing
