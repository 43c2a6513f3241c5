// Saving the result: the save dialog or the host's output path, the protected source photo and
// the format chosen by the extension.
#include <QLabel>
#include <QPushButton>
#include <exception>
#include <system_error>

#include "base/PathText.h"
#include "base/Text.h"
#include "editor/ObjectRemoverPanel.h"
#include "engine/ImageFile.h"
#include "errors/ExceptionMessage.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "storage/FileIdentity.h"
#include "storage/Locations.h"
#include "storage/PathCompare.h"
#include "ui/Toolkit.h"

namespace sharpener {

namespace {

bool namesFolder(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    std::error_code error;
    return name.empty() || name == "." || name == ".." || std::filesystem::is_directory(path, error);
}

const std::vector<FileType> kSaveFileTypes{
    {"PNG", {"*.png"}},
    {"JPEG", {"*.jpg", "*.jpeg"}},
    {"WebP", {"*.webp"}},
};

// The photo's own format when it can be written, else PNG: the extension (as the photo spells
// it, lower-cased) and the file type shown first.
std::pair<std::string, std::size_t> suggestedFormat(const std::string& sourcePath) {
    if (sourcePath.empty()) return {".png", 0};
    const std::string extension = toLowerAscii(utf8FromPath(pathFromUtf8(sourcePath).extension()));
    for (std::size_t type = 0; type < kSaveFileTypes.size(); ++type) {
        for (const std::string& pattern : kSaveFileTypes[type].patterns) {
            if (pattern.substr(1) == extension) return {extension, type};
        }
    }
    return {".png", 0};
}

}  // namespace

bool ObjectRemoverPanel::_is_original_file(const std::string& filename) {
    return withFallback("comparing with the original file", false, [&] {
        if (source_path.empty() || filename.empty()) return false;
        const std::filesystem::path source = pathFromUtf8(source_path);
        const std::filesystem::path candidate = pathFromUtf8(filename);
        // Same volume and file identity: catches links, another letter case on a case-insensitive
        // disk and the other spellings Windows accepts for one file.
        const auto sourceIdentity = fileIdentity(source);
        const auto candidateIdentity = fileIdentity(candidate);
        if (sourceIdentity && candidateIdentity) return sourceIdentity == candidateIdentity;
        return comparablePath(source) == comparablePath(candidate);
    });
}

void ObjectRemoverPanel::_warn_original_protected() {
    toolkit().showWarning(_root_window(), _tr("original_protected_title"), _tr("original_protected_message"));
}

std::optional<std::filesystem::path> ObjectRemoverPanel::integratedOutput() const {
    if (!integrated_mode || output_path.empty()) return std::nullopt;
    std::filesystem::path target = expandUser(pathFromUtf8(output_path));
    // The host always gets PNG data; the name says so. A folder keeps its name, so that the save
    // refuses it instead of writing a hidden ".png" into it.
    if (!namesFolder(target) && toLowerAscii(utf8FromPath(target.extension())) != ".png")
        target.replace_extension(".png");
    return target;
}

std::optional<std::filesystem::path> ObjectRemoverPanel::askSaveTarget() {
    const std::string stem = source_path.empty() ? "photo" : utf8FromPath(pathFromUtf8(source_path).stem());
    const auto [extension, type] = suggestedFormat(source_path);
    FileDialogRequest request;
    request.title = _tr("save_result");
    request.initialFile = stem + _filename_suffix("filename_suffix_result", "_sharpened") + extension;
    request.initialDir = utf8FromPath(identity_.saveFolder());
    request.defaultExtension = extension;
    request.fileTypes = kSaveFileTypes;
    request.selectedType = type;
    while (true) {
        std::optional<std::string> chosen;
        try {
            chosen = toolkit().askSaveFileName(_root_window(), request);
        } catch (...) {
            _restore_after_native_dialog();
            throw;
        }
        _restore_after_native_dialog();
        if (!chosen || chosen->empty()) return std::nullopt;
        if (!_is_original_file(*chosen)) return pathFromUtf8(*chosen);
        _warn_original_protected();
    }
}

void ObjectRemoverPanel::_save_result() {
    if (!fileWork_.running) saveResult();
}

void ObjectRemoverPanel::saveResult(std::function<void()> onSaved) {
    // The image as it is now; a blend finishing later does not change what is written.
    const ImagePtr image = result_image;
    if (!image) return;

    const std::optional<std::filesystem::path> output = integratedOutput();
    std::filesystem::path target;
    if (output) {
        if (_is_original_file(utf8FromPath(*output))) {
            _warn_original_protected();
            return;
        }
        target = *output;
    } else {
        const std::optional<std::filesystem::path> chosen = askSaveTarget();
        if (!chosen) return;
        target = *chosen;
    }

    const std::shared_ptr<const PhotoInfo> info =
        photo_.info ? photo_.info : std::make_shared<const PhotoInfo>();
    const ImageFormat format = output ? ImageFormat::Png : imageFormatForPath(target);
    const bool flattened = flattensTransparency(*info, format);
    const bool integrated = output.has_value();
    // Written to a temporary file beside the target and renamed, so neither the photo nor an
    // existing target is ever left half-written.
    const auto write = [image, target, format, info] {
        std::exception_ptr error;
        try {
            saveImageFile(*image, target, format, *info);
        } catch (...) {
            error = std::current_exception();
        }
        return error;
    };
    if (!isLarge(*image)) {
        finishSave(target, image, integrated, flattened, write(), onSaved);
        return;
    }
    // A large result encodes on a worker while the window stays responsive.
    beginFileWork(_tr("saving_result"), true);
    startWorker([this, write, target, image, integrated, flattened, onSaved] {
        const std::exception_ptr error = write();
        _post_ui(
            [this](const std::filesystem::path& file, ImagePtr saved, bool host, bool flat,
                   std::exception_ptr e, const std::function<void()>& then) {
                const bool closeNow = fileWork_.closeWhenSaved;
                endFileWork();
                // Closing waited for this save: once the file is written nothing stands in the way.
                finishSave(file, std::move(saved), host, flat, e,
                           closeNow ? std::function<void()>([this] { _close_application(); }) : then);
            },
            target, image, integrated, flattened, error, onSaved);
    });
}

void ObjectRemoverPanel::finishSave(const std::filesystem::path& target, ImagePtr image, bool integrated,
                                    bool flattened, std::exception_ptr error,
                                    const std::function<void()>& onSaved) {
    if (error) {
        toolkit().showError(
            _root_window(), _tr("save_failed_title"),
            fill_placeholders(_tr("save_failed_message"), {{"error", exceptionMessage(error)}}));
        return;
    }
    identity_.saved(target, image);
    setStatus(_tr(flattened ? "result_saved_flattened" : "result_saved"));
    showSavedFile();
    if (integrated) {
        scheduler().whenIdle([this] { _close_application(); });
        return;
    }
    if (onSaved) onSaved();
}

void ObjectRemoverPanel::showSavedFile() {
    const std::optional<std::filesystem::path>& saved = identity_.savedFile();
    if (saved_path_label) {
        setWidgetText(
            saved_path_label,
            saved ? fill_placeholders(_tr("saved_to"), {{"path", utf8FromPath(*saved)}}) : std::string());
        saved_path_label->setVisible(saved.has_value());
    }
    if (reveal_button) reveal_button->setVisible(saved.has_value() && !integrated_mode);
    _apply_tab_order();
}

void ObjectRemoverPanel::_reveal_saved_file() {
    const std::optional<std::filesystem::path>& saved = identity_.savedFile();
    if (!saved) return;
    if (!_show_in_folder(*saved)) setStatus(_tr("show_in_folder_failed"));
}

}  // namespace sharpener
