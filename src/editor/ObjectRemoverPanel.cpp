/*
 * Gives the editor its starting state, assembles header, sidebar and canvas in the root window,
 * and runs the timer that executes queued calls on the UI thread. _init_object_remover_state
 * empties the widget lists that _apply_tab_order and _set_editor_enabled walk, so it belongs
 * before the widgets are built. Work given to startWorker reports back through _post_ui;
 * _pump_ui_queue takes those calls out in passes 30 ms apart until _closing is set.
 */
#include "editor/ObjectRemoverPanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <iostream>
#include <thread>

#include "editor/GridPlacement.h"
#include "editor/HeaderFrame.h"
#include "editor/PreviewCanvas.h"
#include "editor/SegmentedButton.h"
#include "engine/InferenceSession.h"
#include "engine/SessionProvider.h"
#include "engine/ThreadPriority.h"
#include "errors/StackTrace.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"

namespace sharpener {

namespace {
constexpr int kPumpIntervalMs = 30;
}  // namespace

ObjectRemoverPanel::ObjectRemoverPanel() = default;

ObjectRemoverPanel::~ObjectRemoverPanel() {
    // The pump's callback captures this, so it must not fire once the panel is being destroyed.
    cancelTimer(job_.pump_job);
    cancelTimer(_render_job);
    cancelTimer(render_.followup_job);
    cancelTimer(_progress_job);
    // The widgets show this panel's variables and call its operations; they go first.
    delete header.data();
    delete sidebar_host.data();
    delete work.data();
}

std::filesystem::path ObjectRemoverPanel::_program_folder() const { return _runtime_base_directory(); }

void ObjectRemoverPanel::_init_object_remover_state() {
    original_image.reset();
    result_image.reset();
    source_path.clear();
    // The modes hold translated labels, not keys: the same strings that _preview_values and
    // _view_values return in the current language.
    tool_mode.set(_tr("preview_result"));
    view_mode.set(_tr("view_fit"));
    strength_var.set(80.0);
    _sharpened.reset();
    _sharp_base.reset();
    _blend_running = false;
    _blend_pending = false;
    _blend_job.reset();
    // A new provider holds no session yet; the first job creates it.
    _set_sharpen_runtime(job_.runtime, job_.runtime_error);
    _cancel_requested = false;
    _run_options.reset();
    _processing = false;
    _progress_value = 0.0;
    _progress_target = 0.0;
    _progress_job.reset();
    _closing = false;
    _file_dialog_open = false;
    _render_job.reset();
    _canvas_photo.reset();
    _pan_center.reset();
    _pan_start.reset();
    _i18n_widgets.clear();
    _slider_rows.clear();
    _editor_widgets.clear();
    // Without this, a second initialisation would leave two pump timers running, each renewing
    // itself.
    cancelTimer(job_.pump_job);
    job_.pump_job = scheduler().after(kPumpIntervalMs, [this] { _pump_ui_queue(); });
}

void ObjectRemoverPanel::_build_object_remover_workspace() {
    QWidget* root = _root_window();
    if (root == nullptr) throw std::runtime_error("the main window is gone");
    auto* grid = qobject_cast<QGridLayout*>(root->layout());
    if (grid == nullptr) {
        // A widget accepts only one layout at a time, so one of another kind has to go before the
        // grid can be installed.
        delete root->layout();
        grid = plainGrid(root);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    _build_main_header();
    _build_object_sidebar();
    _build_object_canvas();
    // Tooltips and tab order come last because they work on the controls that the three builders
    // create.
    _apply_shortcut_tooltips();
    _apply_tab_order();
}

void ObjectRemoverPanel::_apply_tab_order() {
    std::vector<QWidget*> chain;
    const auto add = [&chain](QWidget* widget) {
        if (widget != nullptr) chain.push_back(widget);
    };
    // Header first, as the eye reads it: the flags, then help.
    for (const LanguageButtonGroup& group : _language_button_groups) {
        // The map is sorted by code, so the loop follows SUPPORTED_LANGUAGES instead, the order in
        // which the flags were placed in the bar.
        for (std::string_view code : SUPPORTED_LANGUAGES) {
            const auto button = group.find(std::string(code));
            if (button != group.end()) add(button->second);
        }
    }
    add(help_button);
    add(open_button);
    for (SegmentedButton* selector : {tool_selector.data(), view_selector.data()}) {
        // A null segment marks the end of the selector, so no count is needed.
        for (int i = 0; selector != nullptr && selector->segment(i) != nullptr; ++i)
            add(selector->segment(i));
    }
    for (const QPointer<QWidget>& widget : _editor_widgets) add(widget);
    add(remove_button);
    add(cancel_button);
    add(save_button);
    add(reveal_button);
    add(back_button);
    add(canvas);
    // Links neighbours: A, B, C becomes A to B, then B to C. Null widgets were left out earlier,
    // so a missing control does not break the chain.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

std::vector<std::string> ObjectRemoverPanel::_preview_values() {
    return {_tr("preview_original"), _tr("preview_result"), _tr("preview_compare")};
}

std::vector<std::string> ObjectRemoverPanel::_view_values() { return {_tr("view_fit"), _tr("view_100")}; }

void ObjectRemoverPanel::_set_editor_enabled(bool enabled) {
    // The cancel button is not in this list, so its state is unaffected by this call.
    for (QWidget* control : {static_cast<QWidget*>(open_button), static_cast<QWidget*>(tool_selector),
                             static_cast<QWidget*>(view_selector), static_cast<QWidget*>(remove_button)}) {
        if (control != nullptr) control->setEnabled(enabled);
    }
    for (const QPointer<QWidget>& widget : _editor_widgets) {
        if (widget) widget->setEnabled(enabled);
    }
    // Saving also needs a result, so enabling the editor with only a photo open leaves this button
    // off.
    if (save_button) save_button->setEnabled(enabled && result_image != nullptr);
}

void ObjectRemoverPanel::_pump_ui_queue() {
    // The timer has just fired and its id is spent; clearing it keeps cancelTimer from cancelling
    // an old id.
    job_.pump_job.reset();
    if (_closing) return;
    // Anything but a failing call ends this pass quietly; the next one tries again.
    bestEffort([&] {
        while (!_closing) {
            std::optional<UiWorkQueue::Entry> entry = _ui_queue.tryPop();
            if (!entry) break;
            // Caught per call, so one that throws is logged and the calls queued behind it still
            // run in the same pass.
            try {
                (*entry)();
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                bestEffort([&] { std::cerr << formatStackTrace(error) << std::flush; });
            }
        }
    });
    // A call run above may have begun the shutdown; then no further pass is scheduled.
    if (_closing) return;
    bestEffort([&] { job_.pump_job = scheduler().after(kPumpIntervalMs, [this] { _pump_ui_queue(); }); });
}

void ObjectRemoverPanel::startWorker(std::function<void()> work) {
    if (job_.start_thread) {
        job_.start_thread(std::move(work));
    } else {
        // The thread owns the moved function and nothing joins it, so the work may still be
        // running after startWorker's caller has returned.
        std::thread([work = std::move(work)] {
            lowerCurrentThreadPriority();
            work();
        }).detach();
    }
}

void ObjectRemoverPanel::cancelTimer(std::optional<TimerId>& timer) noexcept {
    if (!timer) return;
    // A failing cancel is swallowed because this method is noexcept; the id is cleared regardless,
    // so a repeated call does nothing.
    bestEffort([&] { scheduler().cancel(*timer); });
    timer.reset();
}

}  // namespace sharpener
