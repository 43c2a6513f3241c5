/*
 * Runs the editor's actions without real dialogs or the user's own folders. SetUp() redirects the
 * environment and installs the scripted toolkit, build() creates a panel and lets it settle, and
 * the helpers queue answers, write files and read back what was recorded or drawn. panel is null
 * until build() has run, so openFromDialog() and shown() need it first. The fixture and the
 * installed toolkit share one fake: answers pushed on it reach the panel, and the panel's requests
 * show up in its calls.
 */
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "PanelTestAccess.h"
#include "TestPanel.h"
#include "editor/PreviewCanvas.h"
#include "engine/ImageFile.h"
#include "support/FakeToolkit.h"
#include "support/PatternImage.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedInstall.h"
#include "ui/Toolkit.h"

namespace sharpener::testing {

// A laid-out editor with a 500 x 350 canvas, a scripted toolkit, English texts and private
// home and app-data folders.
class EditorActions : public ::testing::Test {
protected:
    EditorEnvironment env;
    std::shared_ptr<FakeToolkit> fake = std::make_shared<FakeToolkit>();
    std::unique_ptr<TestPanel> panel;

    void SetUp() override {
        environment_.set("HOME", (env.folder / "home").string());
        environment_.set("APPDATA", (env.folder / "appdata").string());
        std::filesystem::create_directories(env.folder / "home");
        toolkitInstall_.emplace(setToolkit, fake);
        for (const auto& [key, text] : kTexts) env.english().set(key, text);
    }

    // The panel goes first, while the fake is still installed, so its destruction cannot meet
    // another toolkit.
    void TearDown() override {
        panel.reset();
        toolkitInstall_.reset();
    }

    TestPanel& build(bool integrated = false, int canvasWidth = 500, int canvasHeight = 350) {
        panel = env.buildPanel(integrated, true);
        // The fixed size keeps the 1280 x 790 window layout from stretching the canvas, so pixel
        // positions in tests stay predictable.
        PanelTestAccess::canvas(*panel)->setFixedSize(canvasWidth, canvasHeight);
        panel->resize(1280, 790);
        panel->show();
        QApplication::processEvents();
        env.scheduler->advance(1000);  // start-up renders and the queue pump settle
        return *panel;
    }

    std::filesystem::path path(const std::string& name) const { return env.folder / name; }

    std::string writePhoto(const std::string& name, int width, int height) {
        const auto file = path(name);
        saveImageFile(patternImage(width, height), file, ImageFormat::Png);
        return file.string();
    }

    // Opens through the dialog, as the user would.
    void openFromDialog(const std::string& file) {
        // The answer must be queued before the call, because the dialog is asked inside it.
        fake->fileAnswers.push_back(file);
        panel->_open_image();
    }

    // A file that cannot be opened gives an empty string, not an error.
    static std::string readBytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the helper returns.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::vector<FakeToolkit::Call> boxes() const {
        std::vector<FakeToolkit::Call> result;
        for (const auto& call : fake->calls) {
            if (call.kind == "error" || call.kind == "warning") result.push_back(call);
        }
        return result;
    }

    // The one bitmap on the canvas.
    const PreviewCanvas::ImageItem& shown() const {
        // Throws because a gtest ASSERT cannot leave a function that returns a value. Call shown()
        // again after a render instead of keeping the reference.
        const auto& images = PanelTestAccess::canvas(*panel)->images();
        if (images.size() != 1) throw std::runtime_error("expected one picture on the canvas");
        return images.front();
    }

    static inline const std::map<std::string, std::string> kTexts{
        {"open_image", "Open image"},
        {"filetype_images", "Images"},
        {"filetype_all", "All files"},
        {"file_dialog_open_failed_title", "Dialog failed"},
        {"file_dialog_open_failed_message", "The dialog failed: {error}"},
        {"image_open_failed_title", "Cannot open"},
        {"image_open_failed_message", "The image could not be opened: {error}"},
        {"photo_ready", "Photo ready."},
        {"preview_display_failed", "Preview failed"},
        {"display_error_message", "Display error: {error}"},
        {"save_failed_title", "Save failed"},
        {"save_failed_message", "Could not save: {error}"},
        {"original_protected_title", "Original protected"},
        {"original_protected_message", "Choose another file."},
        {"result_saved", "Result saved."},
        {"progress_percent", "{value} %"},
    };

private:
    // Declared after env, so both are destroyed before it and its folder.
    test::ScopedEnvironment environment_;
    std::optional<sharpener::test::ScopedInstall<Toolkit>> toolkitInstall_;
};

}  // namespace sharpener::testing
