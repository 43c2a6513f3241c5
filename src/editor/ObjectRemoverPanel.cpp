/*
 * Wires the editor panel together and runs the queue that brings worker results back to the UI
 * thread. The constructor gives the job, blend and preview owners callbacks into the panel, so
 * each can read its state or ask for a repaint without holding it. Heavy work leaves through
 * startWorker; calls put into _ui_queue wait there until the pump, a timer that books itself again
 * after each pass, runs them. The pump starts in _init_object_remover_state and ends for good once
 * _closing is set. The remaining methods build the window's layout and decide the tab order and
 * which controls are enabled.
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
// Pause between two pump passes, counted from the end of one to the start of the next; a queued
// call can wait about this long before it runs.
constexpr int kPumpIntervalMs = 30;
}  // namespace

// Members are built in the order the class declares them, so the queue and the lock exist before
// job_ takes them, and preview_ before view_mode binds to its variable. The hooks read fields
// declared further down, such as strength_var and result_image, so none may be called until
// construction is complete.
ObjectRemoverPanel::ObjectRemoverPanel()
    : job_(_ui_queue, _work_lock,
           {.modelPath = [this] { return _resolve_sharpen_model_path(); },
            .startWorker = [this](std::function<void()> work) { startWorker(std::move(work)); },
            .finished =
                [this](SharpenOutcome outcome, double factor) {
                    _finish_sharpen(outcome.result, outcome.base, factor, outcome.error);
                },
            .tileStatus =
                [this](const std::string& key, int target, int done, int total) {
                    _queue_processing_status(
                        key, target, {{"done", std::to_string(done)}, {"total", std::to_string(total)}},
                        std::pair{done, total});
                },
            .showProgress = [this](double value) { showProgressValue(value); },
            .showTimes = [this](std::optional<JobProgress::Times> times) { showTimeLeft(times); }}),
      blender_(_ui_queue,
               {.strength = [this] { return strength_var.get(); },
                .show =
                    [this](ImagePtr image) {
                        result_image = std::move(image);
                        _schedule_render();
                    },
                .startWorker = [this](std::function<void()> work) { startWorker(std::move(work)); }}),
      preview_(canvas, *this, _ui_queue,
               {.original = [this] { return original_image; },
                .result = [this] { return result_image; },
                .previewKey = [this] { return _canonical_text(tool_mode.get()); },
                .displayProfile = [this] { return photo_.display_profile; },
                .alpha = [this]() -> const std::vector<std::uint8_t>* {
                    // Points into the PhotoInfo that photo_ holds, so the pointer is good only
                    // while that object lives; null means no photo information.
                    return photo_.info ? &photo_.info->alpha : nullptr;
                },
                .isLarge = [this](const Image& image) { return isLarge(image); },
                .startWorker = [this](std::function<void()> work) { startWorker(std::move(work)); },
                .scheduleRender = [this] { _schedule_render(); },
                .render = [this] { _render_canvas(); },
                .hasWindow = [this] { return _root_window() != nullptr; },
                .showStatus = [this](const std::string& text) { setStatus(text); }}),
      view_mode(preview_.viewMode()) {}

// The pump's callback captures this, so its timer must go first. The QPointers turn null when Qt
// has already destroyed a widget with its parent, which makes the deletes harmless then.
ObjectRemoverPanel::~ObjectRemoverPanel() {
    cancelTimer(pumpJob_);
    // The widgets show this panel's variables and call its operations; they go first.
    delete header.data();
    delete sidebar_host.data();
    delete work.data();
}

std::filesystem::path ObjectRemoverPanel::_program_folder() const { return _runtime_base_directory(); }

// The mode variables hold the translated text on display, not the key; the previewKey hook turns
// it back through _canonical_text.
void ObjectRemoverPanel::_init_object_remover_state() {
    // Everything else starts valid with the panel and its owners; these texts need the
    // language, which is known only now.
    tool_mode.set(_tr("preview_result"));
    view_mode.set(_tr("view_fit"));
    // A new provider holds no session yet; the first job creates it.
    _set_sharpen_runtime(job_.runtime(), job_.runtimeError());
    // A second call replaces the pending pass instead of starting another chain of timers beside
    // it.
    cancelTimer(pumpJob_);
    pumpJob_ = scheduler().after(kPumpIntervalMs, [this] { _pump_ui_queue(); });
}

void ObjectRemoverPanel::releaseForShutdown() noexcept {
    job_.abandon();
    preview_.releaseForShutdown();
}

void ObjectRemoverPanel::_build_object_remover_workspace() {
    QWidget* root = _root_window();
    if (root == nullptr) throw std::runtime_error("the main window is gone");
    auto* grid = qobject_cast<QGridLayout*>(root->layout());
    if (grid == nullptr) {
        // A widget accepts a new layout only after its old one is gone; deleting the layout leaves
        // the child widgets alive.
        delete root->layout();
        grid = plainGrid(root);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    _build_main_header();
    _build_object_sidebar();
    _build_object_canvas();
    // These last two steps work on the finished controls: the tab order skips null widgets, so any
    // built later would be missing from it.
    _apply_shortcut_tooltips();
    _apply_tab_order();
}

// Collects the existing widgets in reading order, then links neighbours: A, B, C gives the pairs
// A-B and B-C. A missing widget is skipped, so the ones around it are linked directly.
void ObjectRemoverPanel::_apply_tab_order() {
    std::vector<QWidget*> chain;
    const auto add = [&chain](QWidget* widget) {
        if (widget != nullptr) chain.push_back(widget);
    };
    // Header first, as the eye reads it: the flags, then help.
    for (const LanguageButtonGroup& group : _language_button_groups) {
        // Follows the order of SUPPORTED_LANGUAGES, since the map itself would yield the buttons
        // sorted by code.
        for (std::string_view code : SUPPORTED_LANGUAGES) {
            const auto button = group.find(std::string(code));
            if (button != group.end()) add(button->second);
        }
    }
    add(help_button);
    add(open_button);
    for (SegmentedButton* selector : {tool_selector.data(), view_selector.data()}) {
        // The number of segments is not asked for: the first null segment ends the loop.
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
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

std::vector<std::string> ObjectRemoverPanel::_preview_values() {
    return {_tr("preview_original"), _tr("preview_result"), _tr("preview_compare")};
}

std::vector<std::string> ObjectRemoverPanel::_view_values() {
    std::vector<std::string> values;
    for (const std::string& key : PreviewController::viewKeys()) values.push_back(_tr(key));
    return values;
}

void ObjectRemoverPanel::_set_editor_enabled(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(open_button), static_cast<QWidget*>(tool_selector),
                             static_cast<QWidget*>(view_selector), static_cast<QWidget*>(remove_button)}) {
        if (control != nullptr) control->setEnabled(enabled);
    }
    for (const QPointer<QWidget>& widget : _editor_widgets) {
        if (widget) widget->setEnabled(enabled);
    }
    // Enabling the editor is not enough for saving: without a result the button stays off.
    if (save_button) save_button->setEnabled(enabled && result_image != nullptr);
}

// Drains the queue in one pass, including calls that arrive meanwhile. The next pass is booked
// only after this one ends, so passes do not nest even when a call runs its own event loop.
void ObjectRemoverPanel::_pump_ui_queue() {
    pumpJob_.reset();
    if (_closing) return;
    // Anything but a failing call ends this pass quietly; the next one tries again.
    bestEffort([&] {
        // Checked before each call, because the previous one may have begun the shutdown.
        while (!_closing) {
            std::optional<UiWorkQueue::Entry> entry = _ui_queue.tryPop();
            if (!entry) break;
            try {
                (*entry)();
            } catch (...) {
                // Caught per call, so one failure is logged and the calls behind it still run.
                const std::exception_ptr error = std::current_exception();
                bestEffort([&] { std::cerr << formatStackTrace(error) << std::flush; });
            }
        }
    });
    if (_closing) return;
    bestEffort([&] { pumpJob_ = scheduler().after(kPumpIntervalMs, [this] { _pump_ui_queue(); }); });
}

void ObjectRemoverPanel::_schedule_blend() { blender_.schedule(); }

void ObjectRemoverPanel::_apply_strength() { blender_.apply(); }

ImagePtr ObjectRemoverPanel::_blend_worker(ImagePtr base, ImagePtr sharpened, double amount,
                                           double extra) noexcept {
    return StrengthBlender::blend(std::move(base), std::move(sharpened), amount, extra);
}

void ObjectRemoverPanel::_blend_done(ImagePtr result) { blender_.done(std::move(result)); }

// The thread is detached and nobody joins it, so work must own the data it uses and catch its own
// exceptions: one escaping a std::thread ends the process. The priority is lowered inside the new
// thread because the call acts on the current one; a replaced startThread_ gets the bare work.
void ObjectRemoverPanel::startWorker(std::function<void()> work) {
    if (startThread_) {
        startThread_(std::move(work));
    } else {
        std::thread([work = std::move(work)] {
            lowerCurrentThreadPriority();
            work();
        }).detach();
    }
}

}  // namespace sharpener
