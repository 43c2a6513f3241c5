#pragma once
#include <QImage>

namespace sharpener {

// The comparison picture: `left` (the original) up to the divider at `split` x the width, `right`
// (the result) after it, with a two-pixel light divider. Both bitmaps have the same size.
QImage composeComparison(const QImage& left, const QImage& right, double split);

// The divider's column in a picture `width` pixels wide.
int comparisonDividerX(int width, double split);

}  // namespace sharpener
