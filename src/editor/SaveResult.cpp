// Saving the result: the save dialog or the host's output path, the protected source photo and
// the format chosen by the extension.
#include <QLabel>
#include <exception>
#include <system_error>

#include "editor/ObjectRemoverPanel.h"
#include "engine/ImageFile.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "storage/FileIdentity.h"
#include "storage/Locations.h"
#include "storage/PathCompare.h"
#include "storage/PathText.h"
#include "storage/Text.h"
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

}  // namespace

bool ObjectRemoverPanel::_is_original_file(const std::string& filename) {
    try {
        if (source_path.empty() || filename.empty()) return false;
        const std::filesystem::path source = pathFromUtf8(source_path);
        const std::filesystem::path candidate = pathFromUtf8(filename);
        // Same volume and file identity: catches links, another letter case on a case-insensitive
        // disk and the other spellings Windows accepts for one file.
        const auto sourceIdentity = fileIdentity(source);
        const auto candidateIdentity = fileIdentity(candidate);
        if (sourceIdentity && candidateIdentity) return sourceIdentity == candidateIdentity;
        return comparablePath(source) == comparablePath(candidate);
    } catch (...) {
        return false;
    }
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
    FileDialogRequest request;
    request.title = _tr("save_result");
    request.initialFile = stem + _filename_suffix("filename_suffix_result", "_sharpened") + ".png";
    request.defaultExtension = ".png";
    request.fileTypes = kSaveFileTypes;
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

    static const PhotoInfo kNoInfo;
    const PhotoInfo& info = photo_.info ? *photo_.info : kNoInfo;
    const ImageFormat format = output ? ImageFormat::Png : imageFormatForPath(target);
    try {
        // Written to a temporary file beside the target and renamed, so neither the photo nor
        // an existing target is ever left half-written.
        saveImageFile(*image, target, format, info);
    } catch (const std::exception& e) {
        toolkit().showError(_root_window(), _tr("save_failed_title"),
                            fill_placeholders(_tr("save_failed_message"), {{"error", e.what()}}));
        return;
    }

    if (status_label) {
        setWidgetText(status_label,
                      _tr(flattensTransparency(info, format) ? "result_saved_flattened" : "result_saved"));
    }
    if (output) scheduler().whenIdle([this] { _close_application(); });
}

}  // namespace sharpener
