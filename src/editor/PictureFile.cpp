/*
 * Decodes one picture file completely and converts it to 8-bit RGBA, raising a missing or
 * undecodable file as an exception inside withFallback, whose fallback value is an empty optional.
 */
#include "editor/PictureFile.h"

#include <QImageReader>
#include <QString>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/BestEffort.h"
#include "base/PathText.h"

namespace sharpener {

std::optional<QImage> readRgbaPicture(const std::filesystem::path& path) {
    return withFallback("reading a picture", std::nullopt, [&]() -> std::optional<QImage> {
        const std::string name = utf8FromPath(path);
        std::error_code error;
        // A failed lookup counts as false here, so directories end in this message too.
        if (!std::filesystem::is_regular_file(path, error)) throw std::runtime_error(name + ": no such file");
        QImageReader reader(QString::fromStdString(name));
        QImage picture = reader.read();
        if (picture.isNull()) throw std::runtime_error(name + ": " + reader.errorString().toStdString());
        return picture.convertToFormat(QImage::Format_RGBA8888);
    });
}

}  // namespace sharpener
