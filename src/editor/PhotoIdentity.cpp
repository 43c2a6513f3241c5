/*
 * Keeps track of which photo is open and where its results were saved, and words file sizes for
 * display. opened() starts a new photo and forgets the previous photo's save, so saved() belongs
 * after it. The folder of the last save outlives that reset, and saveFolder() offers it first.
 */
#include "editor/PhotoIdentity.h"

#include <QLocale>
#include <map>
#include <system_error>

#include "base/PathText.h"
#include "i18n/Placeholders.h"

namespace sharpener {

void PhotoIdentity::opened(const std::filesystem::path& file, int width, int height) {
    file_ = file;
    width_ = width;
    height_ = height;
    // The error_code overload does not throw: an unreadable size leaves bytes_ empty and the photo
    // still counts as open.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    bytes_ = error ? std::nullopt : std::optional<std::uintmax_t>(size);
    savedFile_.reset();
    savedImage_.reset();
}

std::string PhotoIdentity::fileName() const { return utf8FromPath(file_.filename()); }

void PhotoIdentity::saved(const std::filesystem::path& target, const ImagePtr& image) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(target, error);
    savedFile_ = error ? target : absolute;
    savedImage_ = image;
    lastSaveFolder_ = savedFile_->parent_path();
}

// Compares identity, not pixels. The weak pointer does not keep the saved image alive, and the
// null check stops an empty image from matching an expired one.
bool PhotoIdentity::isSaved(const ImagePtr& image) const { return image && savedImage_.lock() == image; }

std::filesystem::path PhotoIdentity::saveFolder() const {
    std::error_code error;
    // A folder removed since the save is passed over in favour of the photo's own.
    if (!lastSaveFolder_.empty() && std::filesystem::is_directory(lastSaveFolder_, error))
        return lastSaveFolder_;
    if (file_.empty()) return {};
    const std::filesystem::path folder = std::filesystem::absolute(file_, error).parent_path();
    return error ? file_.parent_path() : folder;
}

std::string fileSizeText(std::uintmax_t bytes, const std::string& languageCode, const std::string& megabytes,
                         const std::string& kilobytes) {
    static const std::map<std::string, QLocale::Language> kLocales{{"DE", QLocale::German},
                                                                   {"EN", QLocale::English},
                                                                   {"ES", QLocale::Spanish},
                                                                   {"FR", QLocale::French},
                                                                   {"IT", QLocale::Italian}};
    const auto found = kLocales.find(languageCode);
    const QLocale locale(found == kLocales.end() ? QLocale::English : found->second);
    constexpr double kMega = 1024.0 * 1024.0;
    if (bytes >= 1024 * 1024) {
        return fill_placeholders(megabytes,
                                 {{"value", locale.toString(bytes / kMega, 'f', 1).toStdString()}});
    }
    // Rounds up, so 1 byte shows as 1 and 1025 bytes as 2.
    const auto kb = static_cast<long long>((bytes + 1023) / 1024);
    return fill_placeholders(kilobytes, {{"value", locale.toString(kb).toStdString()}});
}

}  // namespace sharpener
