/*
 * Builds the split picture by painting the left bitmap's first columns over a copy of the right
 * one; drawing and hit testing share one column calculation.
 */
#include "editor/ComparisonBitmap.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/ThemeColours.h"

namespace sharpener {

// Halves round up: width 801 at split 0.5 gives column 401.
int comparisonDividerX(int width, double split) {
    return std::clamp(static_cast<int>(std::lround(std::clamp(split, 0.0, 1.0) * width)), 0, width);
}

QImage composeComparison(const QImage& left, const QImage& right, double split) {
    QImage picture = right.copy();
    const int divider = comparisonDividerX(picture.width(), split);
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), left, QRect(0, 0, divider, left.height()));
    // The line straddles the boundary: divider 400 covers columns 399 and 400. At either end one
    // of its columns is clipped.
    painter.fillRect(QRect(divider - 1, 0, 2, picture.height()), QColor(theme::BRIGHT_TEXT));
    return picture;
}

}  // namespace sharpener
