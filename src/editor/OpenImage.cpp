// Opening a photo: the open dialog, the large-image question, decoding and the fresh editor state.
#include <QLabel>
#include <QPushButton>
#include <exception>
#include <sstream>

#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "editor/SupportedFilePatterns.h"
#include "engine/DisplayColours.h"
#include "engine/ImageFile.h"
#include "errors/ExceptionMessage.h"
#include "errors/LargeImageConfirmation.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "storage/PathText.h"
#include "storage/Settings.h"
#include "ui/PendingLayout.h"
#include "ui/Toolkit.h"

namespace sharpener {

namespace {

constexpr int kFollowUpRenderMs = 120;

std::vector<FileType> openFileTypes(const LanguageHost& host) {
    std::vector<FileType> types;
    for (const FilePattern& entry : SUPPORTED_FILE_PATTERNS) {
        FileType type;
        type.label = entry.label.starts_with("filetype_") ? host._tr(entry.label) : std::string(entry.label);
        std::istringstream words{std::string(entry.patterns)};
        for (std::string pattern; words >> pattern;) type.patterns.push_back(pattern);
        types.push_back(std::move(type));
    }
    return types;
}

}  // namespace

void ObjectRemoverPanel::_open_image(const std::string& filename) {
    if (_processing || _file_dialog_open) return;
    const bool useDialog = filename.empty();
    if (useDialog) _file_dialog_open = true;
    if (open_button) open_button->setEnabled(false);

    std::string chosen = filename;
    std::exception_ptr dialogError;
    if (useDialog) {
        try {
            flushPendingLayout();
            FileDialogRequest request;
            request.title = _tr("open_image");
            request.fileTypes = openFileTypes(*this);
            if (!integrated_mode) request.initialDir = utf8FromPath(_load_last_image_directory());
            chosen = toolkit().askOpenFileName(_root_window(), request).value_or(std::string());
        } catch (...) {
            dialogError = std::current_exception();
        }
    }
    if (dialogError) {
        toolkit().showError(_root_window(), _tr("file_dialog_open_failed_title"),
                            fill_placeholders(_tr("file_dialog_open_failed_message"),
                                              {{"error", exceptionMessage(dialogError)}}));
    }
    if (useDialog) _file_dialog_open = false;
    if (open_button) open_button->setEnabled(!_processing);
    if (useDialog) _restore_after_native_dialog();
    if (dialogError || chosen.empty()) return;

    ImagePtr decoded;
    std::shared_ptr<const PhotoInfo> info;
    std::string displayProfile;
    try {
        const ImageFile file(pathFromUtf8(chosen));
        if (!_krv_confirm_large_image(_root_window(), file.width(), file.height())) return;
        Photo photo = file.decodePhoto();
        decoded = std::make_shared<const Image>(std::move(photo.pixels));
        if (!showsAsSrgb(photo.info.iccProfile)) displayProfile = photo.info.iccProfile;
        info = std::make_shared<const PhotoInfo>(std::move(photo.info));
    } catch (...) {
        toolkit().showError(_root_window(), _tr("image_open_failed_title"),
                            fill_placeholders(_tr("image_open_failed_message"),
                                              {{"error", exceptionMessage(std::current_exception())}}));
        return;
    }

    source_path = chosen;
    if (useDialog && !integrated_mode) _save_last_image_directory(chosen);

    // Images are never modified once stored, so photo and result can share the pixels.
    original_image = decoded;
    result_image = decoded;
    _photo_info = info;
    _display_profile = displayProfile;
    _sharpened.reset();
    _sharp_base.reset();
    _pan_center.reset();
    _fit_bitmaps.clear();

    try {
        if (canvas) canvas->setCursor(Qt::ArrowCursor);
    } catch (...) {
    }
    tool_mode.set(_tr("preview_result"));
    _set_editor_enabled(true);
    _stop_progress(false);
    if (status_label) setWidgetText(status_label, _tr("photo_ready"));

    flushPendingLayout();
    _schedule_render();
    cancelTimer(_render_followup_job);
    _render_followup_job = scheduler().after(kFollowUpRenderMs, [this] {
        _render_followup_job.reset();
        _schedule_render();
    });
}

}  // namespace sharpener
