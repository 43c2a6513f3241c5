/*
 * Gives tests a way into the private state of the panel and of the controllers inside it, through
 * static functions that hold nothing themselves. Where a function returns a plain reference, a
 * test can write the field, and writing a plain value or pointer this way runs none of the panel's
 * own steps. Const references and returned values are for looking only. The references lead into
 * the panel, so they are good only as long as it lives. Reaching private members needs the classes
 * concerned to name this struct as a friend.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/ObjectRemoverPanel.h"
#include "engine/SessionProvider.h"

namespace sharpener {

// The panel's private state that tests look at or replace.
struct PanelTestAccess {
    // Refers to the panel's own pointer and so follows it when another photo is opened. Copy the
    // info itself to compare it later.
    static const std::shared_ptr<const PhotoInfo>& photoInfo(const ObjectRemoverPanel& panel) {
        return panel.photo_.info;
    }
    static const std::string& displayProfile(const ObjectRemoverPanel& panel) {
        return panel.photo_.display_profile;
    }
    static SessionProvider* sessions(ObjectRemoverPanel& panel) { return panel.job_.sessions(); }
    // Replaces the way the panel starts its threads. JobTest puts the work into a list here and
    // runs it when a test asks; it does so before any job starts, because work already started is
    // not affected.
    static void setThreadStarter(ObjectRemoverPanel& panel,
                                 std::function<void(std::function<void()>)> start) {
        panel.startThread_ = std::move(start);
    }
    // A write changes the number and nothing else; the preview is not drawn again by it.
    static double& compareSplit(ObjectRemoverPanel& panel) { return panel.preview_.compare_.split; }
    static std::int64_t& backgroundPixels(ObjectRemoverPanel& panel) {
        return panel.fileWork_.backgroundPixels;
    }
    // A copy of the flag, so a test can wait for file work but cannot pretend that it runs.
    static bool fileWorkRunning(const ObjectRemoverPanel& panel) { return panel.fileWork_.running; }

    // The editor's own fields and widgets, which tests read and set as its code does.
    static UiWorkQueue& uiQueue(ObjectRemoverPanel& panel) { return panel._ui_queue; }
    // Putting an image here skips everything that opening or sharpening does around it, such as
    // the status text and the buttons.
    static ImagePtr& resultImage(ObjectRemoverPanel& panel) { return panel.result_image; }
    static std::string& sourcePath(ObjectRemoverPanel& panel) { return panel.source_path; }
    static TextVariable& toolMode(ObjectRemoverPanel& panel) { return panel.tool_mode; }
    // The test that picks 100 % sets this variable and then calls _view_changed with the same
    // text, so that the panel acts on it.
    static TextVariable& viewMode(ObjectRemoverPanel& panel) { return panel.view_mode; }
    static DoubleVariable& strengthVar(ObjectRemoverPanel& panel) { return panel.strength_var; }
    // While this is true the panel ignores requests to open an image. A test that sets it has to
    // clear it again, because no dialog will.
    static bool& fileDialogOpen(ObjectRemoverPanel& panel) { return panel._file_dialog_open; }
    // A QPointer turns null when its label is deleted, so an entry can outlast its widget and
    // needs a check before use.
    static std::vector<std::pair<QPointer<QLabel>, std::string>>& i18nWidgets(ObjectRemoverPanel& panel) {
        return panel._i18n_widgets;
    }
    static std::vector<SliderEntry>& sliderRows(ObjectRemoverPanel& panel) { return panel._slider_rows; }
    static std::vector<QPointer<QWidget>>& editorWidgets(ObjectRemoverPanel& panel) {
        return panel._editor_widgets;
    }
    // Check that it holds an image before reading it; the optional can be empty.
    static std::optional<QImage>& logoImage(ObjectRemoverPanel& panel) { return panel._logo_image; }
    static TextVariable& sidebarTitleTextVar(ObjectRemoverPanel& panel) {
        return panel.sidebar_title_text_var;
    }
    static TextVariable& sidebarDescriptionTextVar(ObjectRemoverPanel& panel) {
        return panel.sidebar_description_text_var;
    }

    // These accessors return the panel's QPointer itself and not the widget. It becomes null when
    // Qt deletes the widget, so after the interface is taken down a test can see that through the
    // same reference.
    static QPointer<QLabel>& logoLabel(ObjectRemoverPanel& panel) { return panel.logo_label; }
    static QPointer<QLabel>& appNameLabel(ObjectRemoverPanel& panel) { return panel.app_name_label; }
    static QPointer<QPushButton>& helpButton(ObjectRemoverPanel& panel) { return panel.help_button; }
    static QPointer<QPushButton>& backButton(ObjectRemoverPanel& panel) { return panel.back_button; }
    static QPointer<QPushButton>& openButton(ObjectRemoverPanel& panel) { return panel.open_button; }
    static QPointer<QLabel>& aiAppLabel(ObjectRemoverPanel& panel) { return panel.ai_app_label; }
    static QPointer<SegmentedButton>& toolSelector(ObjectRemoverPanel& panel) { return panel.tool_selector; }
    static QPointer<SegmentedButton>& viewSelector(ObjectRemoverPanel& panel) { return panel.view_selector; }
    static QPointer<QLabel>& viewHintLabel(ObjectRemoverPanel& panel) { return panel.view_hint_label; }
    // This is the button that starts sharpening, whatever its name says: clickSharpen in JobTest
    // clicks it.
    static QPointer<QPushButton>& removeButton(ObjectRemoverPanel& panel) { return panel.remove_button; }
    static QPointer<QPushButton>& cancelButton(ObjectRemoverPanel& panel) { return panel.cancel_button; }
    static QPointer<QPushButton>& saveButton(ObjectRemoverPanel& panel) { return panel.save_button; }
    static QPointer<QLabel>& statusLabel(ObjectRemoverPanel& panel) { return panel.status_label; }
    static QPointer<QLabel>& photoInfoLabel(ObjectRemoverPanel& panel) { return panel.photo_info_label; }
    static QPointer<QLabel>& savedPathLabel(ObjectRemoverPanel& panel) { return panel.saved_path_label; }
    static QPointer<QPushButton>& revealButton(ObjectRemoverPanel& panel) { return panel.reveal_button; }
    static QPointer<QLabel>& progressTimeLabel(ObjectRemoverPanel& panel) {
        return panel.progress_time_label;
    }
    static QPointer<QLabel>& workspaceTitleLabel(ObjectRemoverPanel& panel) {
        return panel.workspace_title_label;
    }
    static QPointer<QLabel>& progressTextLabel(ObjectRemoverPanel& panel) {
        return panel.progress_text_label;
    }
    // Separate from the bar, so a test of a reset has to look at both: the bar at 0 and this text
    // at "0 %".
    static QPointer<QLabel>& progressPercentLabel(ObjectRemoverPanel& panel) {
        return panel.progress_percent_label;
    }
    static QPointer<QProgressBar>& progressBar(ObjectRemoverPanel& panel) { return panel.progress_bar; }
    static QPointer<PreviewCanvas>& canvas(ObjectRemoverPanel& panel) { return panel.canvas; }
    static QPointer<HeaderFrame>& header(ObjectRemoverPanel& panel) { return panel.header; }
    static QPointer<QWidget>& topActions(ObjectRemoverPanel& panel) { return panel.top_actions; }
    static QPointer<QFrame>& sidebarHost(ObjectRemoverPanel& panel) { return panel.sidebar_host; }
    static QPointer<QScrollArea>& sidebar(ObjectRemoverPanel& panel) { return panel.sidebar; }
    static QPointer<QFrame>& work(ObjectRemoverPanel& panel) { return panel.work; }

    // The preview controller's state.
    static std::optional<std::pair<double, double>>& panCenter(ObjectRemoverPanel& panel) {
        // Empty when no pan is set, which is also the state after a new photo is opened.
        return panel.preview_._pan_center;
    }
    static const std::optional<std::array<double, 4>>& panStart(const ObjectRemoverPanel& panel) {
        return panel.preview_._pan_start;
    }
    // Holds a timer id while a render is waiting and is empty otherwise, so tests read it as a yes
    // or no.
    static const std::optional<TimerId>& renderJob(const ObjectRemoverPanel& panel) {
        return panel.preview_._render_job;
    }
    // The bitmap at the size it is drawn, not at the photo's: a fitted 800 x 600 photo gives 467 x
    // 350 here.
    static const std::optional<QImage>& canvasPhoto(const ObjectRemoverPanel& panel) {
        return panel.preview_._canvas_photo;
    }

    // The same state for a preview controller that a test holds without a panel, and for reading
    // only.
    static const std::optional<std::pair<double, double>>& panCenter(const PreviewController& preview) {
        return preview._pan_center;
    }
    static const std::optional<std::pair<double, double>>& zoomSpot(const PreviewController& preview) {
        return preview.zoom_.spot;
    }

    // The job controller's state.
    static bool& processing(ObjectRemoverPanel& panel) { return panel.job_._processing; }
    // Asks the controller through its own method, so a request can be seen here but not faked. To
    // make one, a test has to cancel.
    static bool cancelRequested(const ObjectRemoverPanel& panel) { return panel.job_.cancelRequested(); }
    // Null while the job holds no options. The controller keeps ownership, so the pointer must not
    // be used after the options are replaced or released.
    static RunOptions* runOptions(ObjectRemoverPanel& panel) { return panel.job_._run_options.get(); }
    // Writing here goes past setValue and with it the rule that the bar never moves back during a
    // job.
    static double& progressValue(ObjectRemoverPanel& panel) { return panel.job_.progress_._progress_value; }
    static double& progressTarget(ObjectRemoverPanel& panel) { return panel.job_.progress_._progress_target; }

    // The strength blender's images and state, set without blending.
    static ImagePtr& sharpened(ObjectRemoverPanel& panel) { return panel.blender_._sharpened; }
    // The test of a reopened photo sets this together with _sharpened and expects both to be
    // cleared, so neither should be left over alone.
    static ImagePtr& sharpBase(ObjectRemoverPanel& panel) { return panel.blender_._sharp_base; }
    static bool blendRunning(const ObjectRemoverPanel& panel) { return panel.blender_.running(); }
    static bool blendPending(const ObjectRemoverPanel& panel) { return panel.blender_.pending(); }
};

}  // namespace sharpener
