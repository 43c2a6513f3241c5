/*
 * Gives editor tests a panel they can watch, and surroundings they can repeat. An
 * EditorEnvironment swaps in a hand-driven clock, a small English catalog and a scratch folder,
 * and its buildPanel() returns a TestPanel set up on top of them. The panel overrides hooks of
 * ObjectRemoverPanel: a call is counted or recorded first, and some hooks then go on to the base
 * class, several of them only when real actions were asked for. The environment has to exist
 * before the panel and outlive it, since its destructor puts the old catalogs back and deletes the
 * folder.
 */
#pragma once
#include <QWidget>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PanelTestAccess.h"
#include "editor/ObjectRemoverPanel.h"
#include "i18n/Catalog.h"
#include "i18n/LanguageCatalogs.h"
#include "support/ManualScheduler.h"
#include "support/ScopedInstall.h"
#include "support/ScratchFolder.h"
#include "ui/Scheduler.h"

namespace sharpener::testing {

// The panel in a root window of its own, recording the hooks the controls reach. Without real
// actions, blend requests and canvas events are only recorded, so that layout tests see the
// wiring alone.
class TestPanel : public QWidget, public ObjectRemoverPanel {
public:
    // The largest possible pixel threshold means no picture is big enough for a worker. A test
    // that wants one lowers the threshold later, for example to 1000.
    explicit TestPanel(bool realActions = false) : realActions_(realActions) {
        // Files open and save on the test's own thread unless a test asks for workers.
        PanelTestAccess::backgroundPixels(*this) = std::numeric_limits<std::int64_t>::max();
    }

    std::filesystem::path folder;
    int closeCalls = 0;
    int helpCalls = 0;
    int restoreCalls = 0;
    // Counts requests, not finished blends: several slider moves may end in one blend or none.
    int blendRequests = 0;
    int renderRequests = 0;
    std::vector<std::string> languageClicks;
    std::vector<std::filesystem::path> revealedFiles;
    std::vector<std::string> viewChanges;
    // Press, drag and release share one list, so their order relative to each other can be
    // checked.
    std::vector<std::pair<std::string, CanvasEvent>> canvasEvents;

    // Bases are destroyed in reverse order, so the panel part goes before the QWidget it gets here
    // as its root window.
    QWidget* _root_window() override { return this; }
    // Without real actions the closing flag is set, which stops the UI pump. With them only the
    // counter moves, so a test can close the same panel several times and count.
    void _close_application() override {
        ++closeCalls;
        if (!realActions_) _closing = true;
    }
    void open_help_page() override { ++helpCalls; }
    void _apply_language_to_all_windows() override {}
    void _select_language(const std::string& code) override { languageClicks.push_back(code); }
    std::filesystem::path _program_folder() const override { return folder; }
    // Derived from folder at each call, so a test may change folder at any time.
    std::filesystem::path _model_folder() const override { return folder / "models"; }
    void _restore_after_native_dialog() override { ++restoreCalls; }
    // Reports success without opening a file manager.
    bool _show_in_folder(const std::filesystem::path& file) override {
        revealedFiles.push_back(file);
        return true;
    }

    void _schedule_blend() override {
        ++blendRequests;
        if (realActions_) ObjectRemoverPanel::_schedule_blend();
    }
    // Passed on even without real actions, unlike blend requests.
    void _schedule_render() override {
        ++renderRequests;
        ObjectRemoverPanel::_schedule_render();
    }
    void _view_changed(const std::string& value) override {
        viewChanges.push_back(value);
        ObjectRemoverPanel::_view_changed(value);
    }
    // Recorded before it is passed on, so the event is in the list even if the real handler
    // throws.
    void _on_canvas_press(const CanvasEvent& e) override {
        canvasEvents.emplace_back("press", e);
        if (realActions_) ObjectRemoverPanel::_on_canvas_press(e);
    }
    void _on_canvas_drag(const CanvasEvent& e) override {
        canvasEvents.emplace_back("drag", e);
        if (realActions_) ObjectRemoverPanel::_on_canvas_drag(e);
    }
    void _on_canvas_release(const CanvasEvent& e) override {
        canvasEvents.emplace_back("release", e);
        if (realActions_) ObjectRemoverPanel::_on_canvas_release(e);
    }

private:
    const bool realActions_;
};

// English texts for the keys the editor shows, a manual clock, and an empty program folder.
class EditorEnvironment {
public:
    // The current catalogs are copied in the initializer list, before the body overwrites the
    // global. Moving that copy into the body after the assignment would lose them.
    EditorEnvironment()
        : scheduler(std::make_shared<ManualScheduler>()),
          schedulerInstall_(setScheduler, scheduler),
          savedCatalogs_(LANGUAGE_CATALOGS) {
        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
        // Works only because the empty catalogs still hold an EN entry; english() throws
        // otherwise.
        english() = Catalog{
            {"app_name", "Sharpener"},
            {"app_title", "Photo Studio"},
            {"help", "Help"},
            {"back_to_menu", "Back to menu"},
            {"sidebar_title", "Sharpen"},
            {"sidebar_description", "Open a photo and sharpen it."},
            {"open_photo", "Open photo"},
            {"ai_app_label", "AI Sharpen"},
            {"preview_original", "Original"},
            {"preview_result", "Result"},
            {"view_fit", "Fit"},
            {"view_100", "100 %"},
            {"view_hint", "At 100 % drag the picture with the left mouse button to see the part you want."},
            {"sharpen_strength", "Strength"},
            {"percent_value", "{value} %"},
            {"sharpen_button", "Sharpen"},
            {"cancel_button", "Cancel"},
            {"save_result", "Save result"},
            {"apply_result", "Apply result"},
            {"no_image_open", "No photo open."},
            {"workspace_title", "Preview"},
            {"progress", "Progress"},
            {"progress_zero", "0 %"},
            {"open_image_to_begin", "Open a photo to begin"}};
        folder = test::makeScratchFolder("editor-test");
    }
    // The error code overload keeps a file that cannot be deleted from throwing out of the
    // destructor.
    ~EditorEnvironment() {
        LANGUAGE_CATALOGS = savedCatalogs_;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Returns a reference into the global list, so changes take effect there directly. Do not keep
    // it across an assignment to LANGUAGE_CATALOGS.
    Catalog& english() {
        for (auto& [code, catalog] : LANGUAGE_CATALOGS) {
            if (code == "EN") return catalog;
        }
        throw std::logic_error("no EN catalog");
    }

    // A panel through the two start-up steps of the editor.
    std::unique_ptr<TestPanel> buildPanel(bool integrated = false, bool realActions = false) {
        auto panel = std::make_unique<TestPanel>(realActions);
        // Language, folder, mode and title are set before the two steps below, so that both
        // already find them.
        panel->current_language = "EN";
        panel->folder = folder;
        panel->integrated_mode = integrated;
        panel->app_title = "Sharpener Photo Studio";
        panel->_language_flag_images = panel->_load_language_flag_images();
        panel->_init_object_remover_state();
        panel->_build_object_remover_workspace();
        return panel;
    }

    std::shared_ptr<ManualScheduler> scheduler;
    std::filesystem::path folder;

private:
    // Declared after scheduler because it is initialised from it; members are built in declaration
    // order.
    sharpener::test::ScopedInstall<Scheduler> schedulerInstall_;
    LanguageCatalogs savedCatalogs_;
};

}  // namespace sharpener::testing
