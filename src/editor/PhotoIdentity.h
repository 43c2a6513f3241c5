#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Image.h"

namespace sharpener {

// Which file the editor shows and where its result went: the photo's name, pixel size and file
// size, the last saved file, and whether the result on screen is the one that was saved.
class PhotoIdentity {
public:
    // A photo was opened from file; its size on disk is read now (unknown when that fails).
    void opened(const std::filesystem::path& file, int width, int height);

    bool hasPhoto() const { return !file_.empty(); }
    const std::filesystem::path& file() const { return file_; }
    std::string fileName() const;
    int width() const { return width_; }
    int height() const { return height_; }
    std::optional<std::uintmax_t> bytes() const { return bytes_; }

    // image was written to target.
    void saved(const std::filesystem::path& target, const ImagePtr& image);
    // The file of the last save since this photo was opened.
    const std::optional<std::filesystem::path>& savedFile() const { return savedFile_; }
    bool isSaved(const ImagePtr& image) const;
    // Where the save dialog starts: the folder saved to last in this session, else the photo's.
    std::filesystem::path saveFolder() const;

private:
    std::filesystem::path file_;
    int width_ = 0;
    int height_ = 0;
    std::optional<std::uintmax_t> bytes_;
    std::optional<std::filesystem::path> savedFile_;
    std::weak_ptr<const Image> savedImage_;
    std::filesystem::path lastSaveFolder_;
};

// "12.4 MB", "830 KB" with the decimal comma or point of the language.
std::string fileSizeText(std::uintmax_t bytes, const std::string& languageCode, const std::string& megabytes,
                         const std::string& kilobytes);

}  // namespace sharpener
