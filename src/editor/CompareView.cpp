// The side-by-side comparison: the divider's labels and dragging it; the space bar's original.
#include <algorithm>
#include <cmath>

#include "editor/ComparisonBitmap.h"
#include "editor/DarkTheme.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"

namespace sharpener {

namespace {
const QColor kLabelColour("#f4f7fb");
constexpr int kLabelMargin = 14;  // device-independent pixels from the picture's top corners
constexpr int kGrabDistance = 8;  // how near the divider a press takes it
}  // namespace

bool ObjectRemoverPanel::_comparing() { return _canonical_text(tool_mode.get()) == "preview_compare"; }

void ObjectRemoverPanel::drawComparisonLabels(double ratio) {
    const QRectF picture(QPointF(_compare_picture.topLeft()) / ratio,
                         QSizeF(_compare_picture.size()) / ratio);
    const QFont font = themeFont(12, true);
    const QFontMetrics metrics(font);
    const int y = static_cast<int>(picture.top()) + kLabelMargin + metrics.height() / 2;
    const QString original = QString::fromStdString(_tr("preview_original"));
    const QString result = QString::fromStdString(_tr("preview_result"));
    canvas->addText(
        original,
        QPoint(static_cast<int>(picture.left()) + kLabelMargin + metrics.horizontalAdvance(original) / 2, y),
        kLabelColour, font);
    canvas->addText(
        result,
        QPoint(static_cast<int>(picture.right()) - kLabelMargin - metrics.horizontalAdvance(result) / 2, y),
        kLabelColour, font);
}

bool ObjectRemoverPanel::grabsDivider(const CanvasEvent& event) {
    if (_compare_picture.isEmpty()) return false;
    const double ratio = canvasPixelRatio();
    const int divider =
        _compare_picture.left() + comparisonDividerX(_compare_picture.width(), _compare_split);
    return std::abs(event.x * ratio - divider) <= kGrabDistance * ratio &&
           event.y * ratio >= _compare_picture.top() && event.y * ratio <= _compare_picture.bottom();
}

void ObjectRemoverPanel::dragDivider(const CanvasEvent& event) {
    const double ratio = canvasPixelRatio();
    _compare_split = std::clamp(
        (event.x * ratio - _compare_picture.left()) / std::max(1, _compare_picture.width()), 0.0, 1.0);
    _render_canvas();
}

void ObjectRemoverPanel::_set_original_held(bool held) {
    if (_original_held == held) return;
    _original_held = held;
    _render_canvas();
}

}  // namespace sharpener
