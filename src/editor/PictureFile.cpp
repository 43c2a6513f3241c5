#include "editor/PictureFile.h"

#include <QImageReader>
#include <QString>
#include <system_error>

#include "storage/PathText.h"

namespace sharpener {

std::optional<QImage> readRgbaPicture(const std::filesystem::path& path) {
    try {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
        QImageReader reader(QString::fromStdString(utf8FromPath(path)));
        QImage picture = reader.read();
        if (picture.isNull()) return std::nullopt;
        return picture.convertToFormat(QImage::Format_RGBA8888);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace sharpener
