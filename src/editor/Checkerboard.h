#pragma once
#include <QImage>
#include <QPoint>

namespace sharpener {

// picture (RGB32) with its transparency (alpha, 8-bit grey of the same size) drawn over a grey
// checkerboard, the usual sign for see-through areas. The squares are fixed to the canvas:
// `origin` is where the picture's top-left corner lands, so panning moves the photo over them.
QImage overCheckerboard(const QImage& picture, const QImage& alpha, QPoint origin);

}  // namespace sharpener
