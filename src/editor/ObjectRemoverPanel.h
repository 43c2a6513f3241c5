#pragma once
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/BestEffort.h"
#include "editor/BoundVariable.h"
#include "editor/CanvasEvent.h"
#include "editor/PhotoIdentity.h"
#include "editor/PreviewController.h"
#include "editor/SharpenJobController.h"
#include "editor/SliderEntry.h"
#include "editor/StrengthBlender.h"
#include "editor/UiWorkQueue.h"
#include "engine/Image.h"
#include "engine/PhotoInfo.h"
#include "i18n/LanguageHost.h"
#include "i18n/Placeholders.h"
#include "ui/Scheduler.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QWidget;

namespace sharpener {

class HeaderFrame;
class KrvSafeSession;
class OrtEntryPoint;
class PreviewCanvas;
class RunOptions;
class SegmentedButton;
class SessionProvider;

// Flag buttons of one flag bar, by language code.
using LanguageButtonGroup = std::map<std::string, QPointer<QPushButton>>;
// Language code -> flag picture (RGBA), or nothing when its file is missing or undecodable.
using LanguageFlagImages = std::map<std::string, std::optional<QImage>>;

// The editor that fills the main window: its state, its widgets, the rule that enables the
// controls and the queue through which workers hand calls to the UI thread. The application
// object derives from QWidget (its root window) first and from this panel second.
class ObjectRemoverPanel : public LanguageHost {
public:
    ObjectRemoverPanel();
    ~ObjectRemoverPanel() override;
    ObjectRemoverPanel(const ObjectRemoverPanel&) = delete;
    ObjectRemoverPanel& operator=(const ObjectRemoverPanel&) = delete;

private:
    // Workers hand calls to the UI thread through it.
    UiWorkQueue _ui_queue;
    // The owners of the editor's state come first: fields below refer into them.
    std::recursive_mutex _work_lock;
    SharpenJobController job_;
    StrengthBlender blender_;
    PreviewController preview_;

public:
    // --- Fields of the application object that the editor reads ---------------------------------
    bool integrated_mode = false;
    long long owner_hwnd = 0;
    std::string input_path;
    std::string output_path;
    std::string app_title;
    // Set once when shutdown begins; from then on no queued call runs.
    bool _closing = false;
    LanguageFlagImages _language_flag_images;
    std::vector<LanguageButtonGroup> _language_button_groups;

    // --- Hooks the application implements -------------------------------------------------------
    virtual QWidget* _root_window() = 0;
    virtual void _close_application() = 0;
    virtual void open_help_page() = 0;
    virtual void _apply_language_to_all_windows() = 0;
    // The action of every flag button.
    virtual void _select_language(const std::string& language_code) = 0;
    // Where the logo and flag files live; the program folder unless a test says otherwise.
    virtual std::filesystem::path _program_folder() const;
    // Brings the maximised main window back after a native file dialog; the application
    // forwards it to the desktop layer.
    virtual void _restore_after_native_dialog() = 0;
    // Opens the file manager at the saved file; false when none could be asked. The application
    // forwards it to the desktop layer.
    virtual bool _show_in_folder(const std::filesystem::path& file) = 0;

    // --- Editor state the application reads ---------------------------------------------------
    ImagePtr original_image;
    QPointer<QWidget> main_language_bar;

    static constexpr int PROGRESS_BAR_RESOLUTION = 1000;

    // --- State, layout and the work queue -------------------------------------------------------
    void _init_object_remover_state();
    // Shutdown cancelled every timer: no job launches any more and the canvas lets its
    // picture go.
    void releaseForShutdown() noexcept;
    void _build_object_remover_workspace();
    std::optional<QImage> _load_header_logo();
    std::string _header_title_text();
    void _build_main_header();
    // Rows row and row + 1 of parent's grid; returns the next free row.
    int _add_slider_row(QWidget* parent, int row, const std::string& key, DoubleVariable& variable,
                        double from_, double to, int steps, const std::string& value_format = "percent_value",
                        std::function<void(double)> command = {});
    void _refresh_slider_value(const SliderEntry& entry);
    void _build_object_sidebar();
    std::vector<std::string> _preview_values();
    std::vector<std::string> _view_values();
    void _build_object_canvas();
    void _set_editor_enabled(bool enabled);
    // Every control in reading order for the Tab key: header, sidebar, then the picture.
    void _apply_tab_order();
    // The window title: the photo's file name before the program's title once a photo is open.
    std::string _window_title_text();

    // Any thread. The call runs later on the UI thread with copies of the arguments.
    template <class F, class... Args>
    void _post_ui(F&& function, Args&&... arguments) noexcept;
    void _pump_ui_queue();

    // --- Flag bar -------------------------------------------------------------------------------
    LanguageFlagImages _load_language_flag_images();
    // Created in parent, not yet placed.
    QWidget* _build_language_flag_bar(QWidget* parent);
    void _refresh_language_buttons();

    // --- Actions of the controls, filled in by the open, preview, sharpen, blend and save work ---
    virtual void _translate_object_remover_controls();
    virtual void _open_image(const std::string& filename = {});
    virtual void _view_changed(const std::string& value);
    virtual void _schedule_render();
    virtual void _render_canvas();
    virtual void _on_canvas_press(const CanvasEvent& event);
    virtual void _on_canvas_drag(const CanvasEvent& event);
    virtual void _on_canvas_release(const CanvasEvent& event);
    virtual void _start_sharpen();
    virtual void _cancel_sharpen();
    virtual void _schedule_blend();
    virtual void _save_result();
    // Shows the last saved file in its folder.
    virtual void _reveal_saved_file();

    // --- Unsaved results --------------------------------------------------------------------------
    // A sharpened result that differs from the photo and has not been saved as it is now.
    bool _result_unsaved() const;
    // Before the result is dropped (another photo, closing): Save / Discard / Cancel. proceed
    // runs when nothing would be lost, after Discard, or once the save succeeded (for a large
    // result when its worker is done). A failed or cancelled save keeps everything. Integrated
    // mode never asks: there the host decides.
    void _drop_result_then(const std::function<void()>& proceed);
    // The window's close button: closes, or asks first while sharpening or before an unsaved
    // result is dropped. During an open it just closes (nothing is lost); during a save it
    // closes once the file is written.
    void _close_window();

    // --- Zoom -------------------------------------------------------------------------------------
    // Steps of the wheel and Ctrl+plus/minus about a canvas point (device-independent pixels).
    void _zoom_step(int steps, std::optional<QPointF> anchor = std::nullopt);
    void _zoom_fit();
    // The zoom factor the canvas shows; empty for the fit view.
    std::optional<double> _zoom_factor();
    // 100 % with the photo point under `at` kept in place; the view's centre when not given.
    void _zoom_actual(std::optional<QPointF> at = std::nullopt);
    virtual void _on_canvas_double_click(const CanvasEvent& event);
    virtual void _on_canvas_wheel(const CanvasEvent& event, int steps);

    // --- Opening, preview and saving ------------------------------------------------------------
    // The image the canvas shows: the original or the result, by the preview mode.
    ImagePtr _preview_image();
    // Whether filename names the opened photo's file (the same file on disk, however written).
    bool _is_original_file(const std::string& filename);
    void _warn_original_protected();

    // --- Sharpening job ------------------------------------------------------------------------
    // The runtime loaded at start-up, or null when it failed to load (with the reason, shown
    // below the missing-runtime message); the application hands it over before the start-up
    // stages.
    void _set_sharpen_runtime(std::shared_ptr<OrtEntryPoint> runtime, std::string load_error = {});
    // Where the model is looked up; the start-up location unless a test says otherwise.
    virtual std::filesystem::path _model_folder() const;
    std::filesystem::path _krv_ai_path() const;
    std::filesystem::path _resolve_sharpen_model_path() const;
    KrvSafeSession& _get_sharpen_session();
    double _size_factor() const { return 1.0; }
    double _effective_factor(int width, int height) const;
    // Whether a sharpening job runs.
    bool _processing() const;
    void _launch_sharpen_worker(ImagePtr image_copy, double factor);
    using SharpenOutcome = SharpenJobController::Outcome;
    SharpenOutcome _sharpen_worker(ImagePtr image_copy, double factor) noexcept;
    ImagePtr _run_sharpen(const Image& image, double factor);
    void _finish_sharpen(ImagePtr result, ImagePtr base, double factor, std::exception_ptr error);

    // --- Comparison, keys and dropped files ------------------------------------------------------
    // The preview selector's third choice: original left of a draggable divider, result right.
    bool _comparing();
    void _set_original_held(bool held);
    // Ctrl+S, Escape, F, 1 and the space bar on the root window; dropped photo files.
    void _install_editor_input();
    // Every shortcut of the root window off, drops refused and the key and drop filter gone:
    // nothing of the editor may act behind the start-up failure screen.
    void _remove_editor_input();
    // Whether a drop of these local file names would open a photo now.
    bool _accepts_dropped_files(const std::vector<std::string>& files) const;
    void _open_dropped_file(const std::string& file);
    // The key hints on the controls, in the current language.
    void _apply_shortcut_tooltips();

    // --- Progress display -----------------------------------------------------------------------
    void _set_progress_value(double value);
    void _set_progress_target(double value);
    void _advance_estimated_progress();
    void _start_progress(const std::string& message);
    virtual void _stop_progress(bool completed = false);
    // Any thread: the status text and progress target after a tile, applied on the UI thread
    // while the job runs; the key is translated then, in the language of that moment. With
    // `tile` (done, total), the same call teaches the time estimate the tile's time.
    void _queue_processing_status(const std::string& text_key, double progress_target,
                                  PlaceholderValues values,
                                  std::optional<std::pair<int, int>> tile = std::nullopt) noexcept;

    // --- Strength blend: forwards to the strength blender ----------------------------------------
    void _apply_strength();
    // The blended image, or null when the blend failed.
    ImagePtr _blend_worker(ImagePtr base, ImagePtr sharpened, double amount, double extra) noexcept;
    void _blend_done(ImagePtr result);

private:
    friend struct PanelTestAccess;

    // --- Editor state ---------------------------------------------------------------------------
    ImagePtr result_image;
    std::string source_path;  // empty: no photo
    TextVariable tool_mode;
    // The view selector's variable; the preview controller's.
    TextVariable& view_mode;
    DoubleVariable strength_var{80.0};
    bool _file_dialog_open = false;
    std::vector<std::pair<QPointer<QLabel>, std::string>> _i18n_widgets;
    std::vector<SliderEntry> _slider_rows;
    std::vector<QPointer<QWidget>> _editor_widgets;

    // --- Widgets --------------------------------------------------------------------------------
    std::optional<QImage> _logo_image;
    QPointer<QLabel> logo_label;
    QPointer<QLabel> app_name_label;
    QPointer<QPushButton> help_button;
    QPointer<QPushButton> back_button;
    TextVariable sidebar_title_text_var;
    TextVariable sidebar_description_text_var;
    QPointer<QPushButton> open_button;
    QPointer<QLabel> ai_app_label;
    QPointer<SegmentedButton> tool_selector;
    QPointer<SegmentedButton> view_selector;
    QPointer<QLabel> view_hint_label;
    QPointer<QPushButton> remove_button;
    QPointer<QPushButton> cancel_button;
    QPointer<QPushButton> save_button;
    QPointer<QLabel> status_label;
    // The opened photo's name, pixel size and file size.
    QPointer<QLabel> photo_info_label;
    // After a save: where the result went, and the button that shows it in its folder.
    QPointer<QLabel> saved_path_label;
    QPointer<QPushButton> reveal_button;
    // Elapsed and estimated time left, beside the percentage.
    QPointer<QLabel> progress_time_label;
    QPointer<QLabel> workspace_title_label;
    QPointer<QLabel> progress_text_label;
    QPointer<QLabel> progress_percent_label;
    // Determinate, over 0 ... PROGRESS_BAR_RESOLUTION for the fraction 0 ... 1.
    QPointer<QProgressBar> progress_bar;
    QPointer<PreviewCanvas> canvas;
    // Containers of the three regions.
    QPointer<HeaderFrame> header;
    QPointer<QWidget> top_actions;
    QPointer<QFrame> sidebar_host;
    QPointer<QScrollArea> sidebar;
    QPointer<QFrame> work;
    // Containers inside the regions, which only the layout code reaches.
    QPointer<QWidget> sidebar_body;  // the scrolled content; its grid holds the sidebar rows
    QPointer<QWidget> back_frame;
    QPointer<QWidget> workspace_header;
    QPointer<QWidget> status_area;
    QPointer<QWidget> progress_header;
    QPointer<QFrame> canvas_card;

    // The opened photo beside its pixels.
    struct PhotoState {
        // What it carries (profile, metadata, transparency), for the preview's colours and the
        // saved file.
        std::shared_ptr<const PhotoInfo> info;
        // Its profile when the screen needs its colours converted; empty for sRGB.
        std::string display_profile;
    };
    // The save target in integrated mode, or nothing when the dialog decides.
    std::optional<std::filesystem::path> integratedOutput() const;
    std::optional<std::filesystem::path> askSaveTarget();

    void setStatus(const std::string& text);
    // Asks where and writes the result, a large one on a worker; onSaved runs once it is
    // written, never when the save is cancelled, refused or fails.
    void saveResult(std::function<void()> onSaved = {});
    void showPhotoIdentity();
    // Steps after decoding: the photo becomes the editor's, or the failure is shown.
    // fitted, fittedAlpha: the fit view's picture and alpha plane when the worker made them.
    void finishOpen(const std::string& chosen, bool useDialog, std::shared_ptr<Photo> photo,
                    std::exception_ptr error, const QImage& fitted = QImage(),
                    const QImage& fittedAlpha = QImage());
    // Opening or saving a large photo on a worker: the editor waits with a busy cursor.
    void beginFileWork(const std::string& status, bool saving);
    void endFileWork();
    void finishSave(const std::filesystem::path& target, ImagePtr image, bool integrated, bool flattened,
                    std::exception_ptr error, const std::function<void()>& onSaved);
    // The chosen photo is opened, once the result on screen may go.
    void openChosen(const std::string& chosen, bool useDialog);
    // The error box for a photo that did not open: a plain reason, the details in the log.
    void showOpenFailure(const std::string& technical);
    void showSavedFile();
    void showProgressValue(double value);
    void showTimeLeft(std::optional<JobProgress::Times> times);
    // Above this many pixels an image's preparation (filtered fit, halved copies) is a worker's.
    bool isLarge(const Image& image) const;
    // Runs work through startThread_, or on a detached thread: closing never waits for it.
    void startWorker(std::function<void()> work);

    PhotoState photo_;
    // Starts work on a thread that does not keep the process alive; tests replace it.
    std::function<void(std::function<void()>)> startThread_;
    std::optional<TimerId> pumpJob_;
    // The sharpen button had the keyboard focus when the job started.
    bool returnFocus_ = false;
    PhotoIdentity identity_;
    // A large photo being opened or saved on a worker.
    struct FileWorkState {
        bool running = false;
        // A save, not an open.
        bool saving = false;
        // The window was closed during the save: it closes once the file is written.
        bool closeWhenSaved = false;
        // The status line before the work; a failure brings it back.
        std::string statusBefore;
        // Where the keyboard focus was when the work began.
        QPointer<QWidget> focus;
        // Photos above this many pixels are decoded and encoded off the UI thread; smaller
        // ones take less than a frame or two and spare the window the busy state.
        std::int64_t backgroundPixels = 4'000'000;
    } fileWork_;
    QPointer<QObject> inputFilter_;
};

template <class F, class... Args>
void ObjectRemoverPanel::_post_ui(F&& function, Args&&... arguments) noexcept {
    postCall(_ui_queue, std::forward<F>(function), std::forward<Args>(arguments)...);
}

}  // namespace sharpener
