// The side-by-side comparison: the divider's labels and dragging it; the space bar's original.
#include <algorithm>
#include <cmath>

#include "editor/ComparisonBitmap.h"
#include "editor/DarkTheme.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"

namespace sharpener {

namespace {
const QColor kLabelColour(theme::BRIGHT_TEXT);
constexpr int kLabelMargin = 14;  // device-independent pixels from the picture's top corners
constexpr int kGrabDistance = 8;  // how near the divider a press takes it
}  // namespace

bool ObjectRemoverPanel::_comparing() { return _canonical_text(tool_mode.get()) == "preview_compare"; }

// compare_.picture is in device pixels and the canvas texts are placed in device-independent ones,
// hence the division by ratio. Each point is the middle of its label: with the picture's left edge
// at 100 and a text 60 wide, x is 100 + 14 + 30 = 144.
void ObjectRemoverPanel::drawComparisonLabels(double ratio) {
    const QRectF picture(QPointF(compare_.picture.topLeft()) / ratio,
                         QSizeF(compare_.picture.size()) / ratio);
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

// Event positions are scaled up to device pixels, and the divider comes from the same
// comparisonDividerX that draws it, so the grab zone follows the visible line. At ratio 2, with
// the picture at 100, 800 wide and split 0.5, the divider is at 500 and a press from x 242 to 258
// takes it.
bool ObjectRemoverPanel::grabsDivider(const CanvasEvent& event) {
    if (compare_.picture.isEmpty()) return false;
    const double ratio = canvasPixelRatio();
    const int divider =
        compare_.picture.left() + comparisonDividerX(compare_.picture.width(), compare_.split);
    return std::abs(event.x * ratio - divider) <= kGrabDistance * ratio &&
           event.y * ratio >= compare_.picture.top() && event.y * ratio <= compare_.picture.bottom();
}

// Stores the split as a fraction of the width, so it does not depend on the picture's size. At
// ratio 2, with left 100 and width 800, x 150 gives (300 - 100) / 800 = 0.25. Dragging past an
// edge stops at 0 or 1, and max(1, ...) prevents a division by zero.
void ObjectRemoverPanel::dragDivider(const CanvasEvent& event) {
    const double ratio = canvasPixelRatio();
    compare_.split = std::clamp(
        (event.x * ratio - compare_.picture.left()) / std::max(1, compare_.picture.width()), 0.0, 1.0);
    _render_canvas();
}

// Key releases and window deactivation also call this when nothing was held; the early return
// spares them a render.
void ObjectRemoverPanel::_set_original_held(bool held) {
    if (compare_.original_held == held) return;
    compare_.original_held = held;
    _render_canvas();
}

}  // namespace sharpener
