// Zooming the preview: the wheel about the pointer, Ctrl+plus/minus about the centre, Ctrl+0 and
// F to fit, 1 to 100 % at the spot inspected last, and double-click between fit and 100 %.
#include <algorithm>
#include <cmath>

#include "editor/DarkTheme.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "engine/ZoomView.h"
#include "i18n/Placeholders.h"

namespace sharpener {

namespace {
// One wheel notch as Qt reports it, in eighths of a degree: 15 degrees times 8.
constexpr int kWheelNotch = 120;
constexpr int kLabelMargin = 14;
const QColor kZoomLabelColour(theme::BRIGHT_TEXT);

// The smaller ratio wins so that both sides fit: a 4000 x 3000 image in a 1000 x 600 canvas gives
// min(0.25, 0.2) = 0.2.
double fitScaleOf(const Image& image, int cw, int ch) {
    return std::min(static_cast<double>(cw) / image.width, static_cast<double>(ch) / image.height);
}
}  // namespace

// An empty scale means the fit view and also drops the pan centre. Otherwise the zoom is about the
// anchor, given in logical pixels, or about the canvas centre when there is none.
void ObjectRemoverPanel::setZoom(std::optional<double> scale, std::optional<QPointF> anchor) {
    const ImagePtr image = _preview_image();
    if (!canvas || !image) return;
    const double ratio = canvasPixelRatio();
    const int cw = canvasDeviceSize().width();
    const int ch = canvasDeviceSize().height();
    if (cw <= 2 || ch <= 2) return;
    if (!scale) {
        zoom_.scale.reset();
        _pan_center.reset();
        view_mode.set(_tr("view_fit"));
    } else {
        const std::optional<double> from = _zoom_factor();
        const double fromScale = from.value_or(fitScaleOf(*image, cw, ch));
        const ZoomRegion region =
            zoomRegion(image->width, image->height, cw, ch, fromScale, from ? _pan_center : std::nullopt);
        // The canvas size is in device pixels, so the anchor must be scaled to match: (200, 100)
        // at ratio 1.5 becomes (300, 150).
        const QPointF at = anchor ? *anchor * ratio : QPointF(cw / 2.0, ch / 2.0);
        _pan_center = zoomAbout(region, fromScale, *scale, at.x(), at.y(), cw, ch);
        zoom_.scale = scale;
        // The segment shows 100 % only at 100 %; other levels select neither segment.
        view_mode.set(*scale == 1.0 ? _tr("view_100") : std::string());
    }
    updateCanvasCursor();
    _render_canvas();
}

void ObjectRemoverPanel::_zoom_step(int steps, std::optional<QPointF> anchor) {
    const ImagePtr image = _preview_image();
    if (!canvas || !image || steps == 0) return;
    const double fit = fitScaleOf(*image, canvasDeviceSize().width(), canvasDeviceSize().height());
    const std::optional<double> from = _zoom_factor();
    const std::optional<double> to = zoomStep(from, fit, steps);
    // Two empty values compare equal too, so a step that stays at the fit view redraws nothing.
    if (to == from) return;
    setZoom(to, anchor);
}

void ObjectRemoverPanel::_zoom_fit() {
    if (_zoom_factor()) setZoom(std::nullopt, std::nullopt);
}

void ObjectRemoverPanel::_zoom_actual(std::optional<QPointF> at) {
    if (!_preview_image()) return;
    if (!at && !_zoom_factor()) {
        // From the fit view the 1 key goes back to the spot inspected last.
        _pan_center = zoom_.spot;
        // Set here and not through setZoom, which would work out a new pan centre and lose the
        // spot just restored.
        zoom_.scale = 1.0;
        view_mode.set(_tr("view_100"));
        updateCanvasCursor();
        _render_canvas();
        return;
    }
    // An empty factor never equals 1.0, so a double-click in the fit view still gets through to
    // setZoom.
    if (_zoom_factor() == 1.0) return;
    setZoom(1.0, at);
}

void ObjectRemoverPanel::_on_canvas_double_click(const CanvasEvent& event) {
    // Any explicit zoom goes back to the fit, 50 % as well as 100 %.
    if (_zoom_factor()) {
        _zoom_fit();
    } else {
        _zoom_actual(QPointF(event.x, event.y));
    }
}

void ObjectRemoverPanel::_on_canvas_wheel(const CanvasEvent& event, int eighths) {
    // Fine-grained devices send less than a notch at a time, so the rest is carried over: three
    // events of 50 make 150, which is one step with 30 left. Division truncates toward zero, so
    // -150 gives -1 and -30.
    zoom_.wheelRemainder += eighths;
    const int steps = zoom_.wheelRemainder / kWheelNotch;
    zoom_.wheelRemainder %= kWheelNotch;
    if (steps != 0) _zoom_step(steps, QPointF(event.x, event.y));
}

void ObjectRemoverPanel::drawZoomLabel(int cw, int ch, double ratio) {
    // At the fit and at 100 % the view selector says it already.
    const std::optional<double> scale = _zoom_factor();
    if (!scale || *scale == 1.0) return;
    const QString text = QString::fromStdString(
        fill_placeholders(_tr("percent_value"), {{"value", std::to_string(std::lround(*scale * 100.0))}}));
    const QFont font = themeFont(12, true);
    const QFontMetrics metrics(font);
    // Back to logical pixels, then in by the margin and half the text: 1500 device pixels at ratio
    // 1.5 with a text 40 wide give 1000 - 14 - 20 = 966.
    const int x = static_cast<int>(cw / ratio) - kLabelMargin - metrics.horizontalAdvance(text) / 2;
    const int y = static_cast<int>(ch / ratio) - kLabelMargin - metrics.height() / 2;
    canvas->addText(text, QPoint(x, y), kZoomLabelColour, font);
}

}  // namespace sharpener
