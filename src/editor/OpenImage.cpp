// Opening a photo: the open dialog, the large-image question, decoding and the fresh editor state.
#include <QLabel>
#include <QPushButton>
#include <exception>
#include <sstream>

#include "base/PathText.h"
#include "editor/FitBitmapCache.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "editor/SupportedFilePatterns.h"
#include "editor/ZoomedBitmap.h"
#include "engine/DisplayColours.h"
#include "engine/FitView.h"
#include "engine/ImageFile.h"
#include "errors/ErrorTexts.h"
#include "errors/ExceptionMessage.h"
#include "errors/LargeImageConfirmation.h"
#include "errors/LastErrorFile.h"
#include "errors/OpenFailure.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "storage/Settings.h"
#include "ui/PendingLayout.h"
#include "ui/Toolkit.h"

namespace sharpener {

namespace {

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

// The profile the screen needs converting from; empty for sRGB.
std::string displayProfileOf(const PhotoInfo& info) {
    return showsAsSrgb(info.iccProfile) ? std::string() : info.iccProfile;
}

// The fit view's picture of a photo on a canvas of that many device pixels, and its alpha plane
// at that size for a transparent photo; null when they could not be made (the render makes them
// then).
std::pair<QImage, QImage> fitViewPicture(const Photo& photo, QSize canvas) {
    std::pair<QImage, QImage> pictures;
    if (canvas.width() <= 2 || canvas.height() <= 2) return pictures;
    const int width = photo.pixels.width;
    const int height = photo.pixels.height;
    const CanvasPlacement placement = fitPlacement(width, height, canvas.width(), canvas.height());
    bestEffort([&] {
        pictures.first =
            fittedBitmap(photo.pixels, placement.width, placement.height, displayProfileOf(photo.info));
        if (!photo.info.alpha.empty())
            pictures.second = fittedAlpha(photo.info.alpha, width, height, placement.width, placement.height);
    });
    return pictures;
}

}  // namespace

void ObjectRemoverPanel::showOpenFailure(const std::string& technical) {
    const std::string key = openFailureKey(technical);
    const std::string title = _tr("image_open_failed_title");
    if (key.empty()) {
        // A memory failure: the error box puts its own plain text in place of this one.
        toolkit().showError(_root_window(), title,
                            fill_placeholders(_tr("image_open_failed_message"), {{"error", technical}}));
        return;
    }
    // The plain sentence for the photographer; the library's words go to the last-error file.
    std::string message = fill_placeholders(_tr("image_open_failed_message"), {{"error", _tr(key)}});
    if (const auto file = _krv_write_last_error(title, technical)) {
        message += "\n\n" + fill_placeholders(_krv_error_texts(_root_window()).details,
                                              {{"path", utf8FromPath(*file)}});
    }
    toolkit().showError(_root_window(), title, message);
}

void ObjectRemoverPanel::showPhotoIdentity() {
    if (QWidget* root = _root_window()) root->setWindowTitle(QString::fromStdString(_window_title_text()));
    if (!photo_info_label) return;
    if (!identity_.hasPhoto()) {
        photo_info_label->hide();
        return;
    }
    std::string details = fill_placeholders(
        _tr("photo_details"),
        {{"w", std::to_string(identity_.width())}, {"h", std::to_string(identity_.height())}});
    if (const auto bytes = identity_.bytes()) {
        details +=
            " · " + fileSizeText(*bytes, current_language, _tr("size_megabytes"), _tr("size_kilobytes"));
    }
    setWidgetText(photo_info_label, identity_.fileName() + "\n" + details);
    photo_info_label->show();
}

std::string ObjectRemoverPanel::_window_title_text() {
    if (!identity_.hasPhoto()) return app_title;
    return identity_.fileName() + " – " + app_title;
}

void ObjectRemoverPanel::_open_image(const std::string& filename) {
    if (_processing() || _file_dialog_open || fileWork_.running) return;
    const bool useDialog = filename.empty();
    if (useDialog) _file_dialog_open = true;
    // Disabling the focused button hands the focus on; the keyboard gets it back afterwards.
    const bool hadFocus = open_button && open_button->hasFocus();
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
    if (open_button) open_button->setEnabled(!_processing());
    if (useDialog) _restore_after_native_dialog();
    if (hadFocus && open_button && open_button->isEnabled()) open_button->setFocus();
    if (dialogError || chosen.empty()) return;
    // The result on screen would go with the old photo.
    _drop_result_then([this, chosen, useDialog] { openChosen(chosen, useDialog); });
}

void ObjectRemoverPanel::openChosen(const std::string& chosen, bool useDialog) {
    std::shared_ptr<const ImageFile> file;
    try {
        file = std::make_shared<const ImageFile>(pathFromUtf8(chosen));
        if (!_krv_confirm_large_image(_root_window(), file->width(), file->height())) return;
        if (static_cast<std::int64_t>(file->width()) * file->height() <= fileWork_.backgroundPixels) {
            // Small photos decode in a blink; the window need not wait for a worker.
            finishOpen(chosen, useDialog, std::make_shared<Photo>(file->decodePhoto()), nullptr);
            return;
        }
    } catch (...) {
        showOpenFailure(exceptionMessage(std::current_exception()));
        return;
    }
    // A large photo decodes on a worker while the window stays responsive.
    beginFileWork(
        fill_placeholders(_tr("opening_photo"), {{"name", utf8FromPath(pathFromUtf8(chosen).filename())}}),
        false);
    const QSize canvasSize = preview_.canvasDeviceSize();
    startWorker([this, file, chosen, useDialog, canvasSize] {
        std::shared_ptr<Photo> photo;
        std::exception_ptr error;
        try {
            photo = std::make_shared<Photo>(file->decodePhoto());
        } catch (...) {
            error = std::current_exception();
        }
        // Filtering a large photo to the canvas takes a moment: it comes ready with the pixels,
        // so the UI thread only hands it over.
        std::pair<QImage, QImage> fitted =
            photo ? fitViewPicture(*photo, canvasSize) : std::pair<QImage, QImage>();
        _post_ui(
            [this](const std::string& name, bool dialog, std::shared_ptr<Photo> decoded,
                   const std::pair<QImage, QImage>& pictures, std::exception_ptr e) {
                endFileWork();
                finishOpen(name, dialog, std::move(decoded), e, pictures.first, pictures.second);
            },
            chosen, useDialog, std::move(photo), std::move(fitted), error);
    });
}

void ObjectRemoverPanel::finishOpen(const std::string& chosen, bool useDialog, std::shared_ptr<Photo> photo,
                                    std::exception_ptr error, const QImage& fitted,
                                    const QImage& fittedAlpha) {
    if (error || !photo) {
        showOpenFailure(exceptionMessage(error, "unknown error"));
        return;
    }
    const ImagePtr decoded = std::make_shared<const Image>(std::move(photo->pixels));
    const std::string displayProfile = displayProfileOf(photo->info);
    const auto info = std::make_shared<const PhotoInfo>(std::move(photo->info));

    source_path = chosen;
    if (useDialog && !integrated_mode) _save_last_image_directory(chosen);

    // Images are never modified once stored, so photo and result can share the pixels.
    original_image = decoded;
    result_image = decoded;
    photo_.info = info;
    photo_.display_profile = displayProfile;
    blender_.clear();
    preview_.photoOpened(decoded, fitted, fittedAlpha);
    identity_.opened(pathFromUtf8(chosen), decoded->width, decoded->height);
    showPhotoIdentity();
    showSavedFile();

    tool_mode.set(_tr("preview_result"));
    _set_editor_enabled(true);
    _stop_progress(false);
    if (status_label) setWidgetText(status_label, _tr("photo_ready"));

    flushPendingLayout();
    preview_.scheduleFollowUpRender();
}

}  // namespace sharpener
