#pragma once
#include <QLabel>
#include <QPushButton>
#include <deque>
#include <functional>
#include <string>

#include "ActionTestSupport.h"
#include "editor/StepSlider.h"
#include "engine/Strength.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "support/FakeSessions.h"

namespace sharpener::testing {

// An editor with a photo open, a scripted runtime, a model file in place and worker threads
// that run only when the test says so.
class JobTest : public EditorActions {
protected:
    std::shared_ptr<test::FakeRuntime> runtime = std::make_shared<test::FakeRuntime>();
    std::deque<std::function<void()>> threads;

    void SetUp() override {
        EditorActions::SetUp();
        for (const auto& [key, text] : kJobTexts) env.english().set(key, text);
    }

    // 500 x 300 pixels: six tiles.
    TestPanel& buildWithPhoto(int width = 500, int height = 300) {
        build();
        panel->_set_sharpen_runtime(runtime);
        PanelTestAccess::setThreadStarter(
            *panel, [this](std::function<void()> work) { threads.push_back(std::move(work)); });
        installModel();
        panel->_open_image(writePhoto("photo.png", width, height));
        env.scheduler->advance(200);
        fake->calls.clear();
        return *panel;
    }

    void installModel(const std::string& name = "realesr-general-x4v3.onnx") {
        std::filesystem::create_directories(panel->_model_folder());
        writeBytes(panel->_model_folder() / name, "model");
    }

    // Runs the oldest started thread to its end.
    void runThread() {
        ASSERT_FALSE(threads.empty()) << "no thread was started";
        auto work = std::move(threads.front());
        threads.pop_front();
        work();
    }

    // Runs the newest started thread to its end.
    void runNewestThread() {
        ASSERT_FALSE(threads.empty()) << "no thread was started";
        auto work = std::move(threads.back());
        threads.pop_back();
        work();
    }

    // Runs every entry the workers queued for the UI thread, one by one. The entries are taken
    // out first, so that the queue's own pump cannot run them while afterEach moves the clock.
    void pumpQueue(const std::function<void()>& afterEach = {}) {
        std::deque<UiWorkQueue::Entry> entries;
        while (auto entry = PanelTestAccess::uiQueue(*panel).tryPop()) entries.push_back(std::move(*entry));
        for (auto& entry : entries) {
            entry();
            if (afterEach) afterEach();
        }
    }

    // Click, launch after 120 ms, run the pass, take the outcome.
    void runJob() {
        clickSharpen();
        env.scheduler->advance(120);
        runNewestThread();
        pumpQueue();
    }

    void clickSharpen() { PanelTestAccess::removeButton(*panel)->click(); }
    void clickCancel() { PanelTestAccess::cancelButton(*panel)->click(); }

    void moveSlider(int value) { panel->findChild<StepSlider*>()->setValue(value); }

    std::string status() const { return PanelTestAccess::statusLabel(*panel)->text().toStdString(); }
    std::string percentLabel() const {
        return PanelTestAccess::progressPercentLabel(*panel)->text().toStdString();
    }

    static inline const std::map<std::string, std::string> kJobTexts{
        {"sharpen_preparing", "Preparing..."},
        {"sharpen_running", "Tile {done} of {total}"},
        {"sharpen_done", "Done: {w} x {h}"},
        {"cancelling", "Cancelling..."},
        {"cancelled", "Cancelled."},
        {"ai_runtime_missing", "Runtime missing"},
        {"ai_runtime_missing_message", "Reinstall."},
        {"model_missing", "Model missing"},
        {"model_missing_message", "Expected at {path}"},
        {"processing_failed_title", "Processing failed"},
        {"processing_failed_message", "Error: {error}"},
        {"unknown_error", "Unknown error"},
    };
};

}  // namespace sharpener::testing
