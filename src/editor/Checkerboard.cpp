/*
 * Blends a picture with a two-tone grey pattern according to its alpha and returns the result,
 * leaving the input untouched because scanLine detaches the copy before writing. Both loops stop
 * at the smaller of the two sizes, so neither bitmap is read past its edge.
 */
#include "editor/Checkerboard.h"

#include <algorithm>

namespace sharpener {

namespace {
constexpr int kSquare = 8;  // device pixels
constexpr int kLight = 0x9a;
constexpr int kDark = 0x6a;
}  // namespace

QImage overCheckerboard(const QImage& picture, const QImage& alpha, QPoint origin) {
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(out.width(), alpha.width());
    const int height = std::min(out.height(), alpha.height());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* a = alpha.constScanLine(y);
        // Equal parities of square row and square column give light, unequal dark. With origin
        // (0,0), pixel (8,0) is in column square 1 and row square 0, so dark; (8,8) is light
        // again.
        const int squareY = ((y + origin.y()) / kSquare) & 1;
        for (int x = 0; x < width; ++x) {
            const int opacity = a[x];
            if (opacity == 255) continue;
            const int ground = (((x + origin.x()) / kSquare) & 1) == squareY ? kLight : kDark;
            const auto mix = [&](int value) {
                // Adding 127 rounds to nearest: value 100 at opacity 128 over 154 gives (32358 +
                // 127) / 255 = 127, where plain division gives 126.
                return (value * opacity + ground * (255 - opacity) + 127) / 255;
            };
            row[x] = qRgb(mix(qRed(row[x])), mix(qGreen(row[x])), mix(qBlue(row[x])));
        }
    }
    return out;
}

}  // namespace sharpener
