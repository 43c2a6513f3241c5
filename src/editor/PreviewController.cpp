// The view: fit, 100 % and zoom levels (the wheel about the pointer, keys about the centre, the
// 1 key back to the spot inspected last), panning, the comparison's divider and the held original.
#include "editor/PreviewController.h"

#include <algorithm>
#include <cmath>

#include "base/BestEffort.h"
#include "editor/ComparisonBitmap.h"
#include "editor/PreviewCanvas.h"
#include "engine/ZoomView.h"
#include "i18n/LanguageHost.h"

namespace sharpener {

namespace {
constexpr int kWheelNotch = 120;
constexpr int kGrabDistance = 8;  // how near the divider a press takes it

// The smaller ratio wins, so the whole picture fits: a 4000 x 3000 photo on a 1000 x 600 canvas
// gives min(0.25, 0.2) = 0.2.
double fitScaleOf(const Image& image, int cw, int ch) {
    return std::min(static_cast<double>(cw) / image.width, static_cast<double>(ch) / image.height);
}
}  // namespace

PreviewController::PreviewController(const QPointer<PreviewCanvas>& canvas, const LanguageHost& language,
                                     UiWorkQueue& queue, Hooks hooks)
    : canvas_(canvas), language_(language), queue_(queue), hooks_(std::move(hooks)) {}

// Both timers are cancelled so that neither can fire for a controller that is already gone.
PreviewController::~PreviewController() {
    cancelTimer(_render_job);
    cancelTimer(render_.followup_job);
}

const std::vector<std::string>& PreviewController::viewKeys() {
    static const std::vector<std::string> keys{"view_fit", "view_100"};
    return keys;
}

std::string PreviewController::tr(std::string_view key) const { return language_._tr(key); }

// The selector holds translated text, so it is mapped back to its key first. Every key but
// view_100 clears the scale, which means the fit view.
void PreviewController::viewChanged() {
    _pan_center.reset();
    const bool actualSize = language_._canonical_text(view_mode.get()) == "view_100";
    zoom_.scale = actualSize ? std::optional(1.0) : std::nullopt;
    updateCanvasCursor();
    hooks_.scheduleRender();
}

// Without a result there is no picture, even if an original exists. While comparing, this gives
// the result unless the original is held.
ImagePtr PreviewController::previewImage() const {
    const ImagePtr result = hooks_.result();
    if (!result) return nullptr;
    const ImagePtr original = hooks_.original();
    if ((compare_.original_held || hooks_.previewKey() == "preview_original") && original) return original;
    return result;
}

bool PreviewController::comparing() const { return hooks_.previewKey() == "preview_compare"; }

void PreviewController::setOriginalHeld(bool held) {
    // Repeated calls with the same state, as from a key held down, cost no render.
    if (compare_.original_held == held) return;
    compare_.original_held = held;
    hooks_.render();
}

std::optional<double> PreviewController::zoomFactor() const {
    const std::string key = language_._canonical_text(view_mode.get());
    if (key == "view_fit") return std::nullopt;
    // The 100 % segment means 100 %, whatever the wheel did before it was chosen.
    if (key == "view_100") return 1.0;
    // Reached when the selector's text is empty, as setZoom leaves it for levels other than fit
    // and 100 %.
    return zoom_.scale;
}

void PreviewController::updateCanvasCursor() {
    bestEffort([&] {
        if (canvas_) canvas_->setCursor(zoomFactor() ? Qt::SizeAllCursor : Qt::ArrowCursor);
    });
}

double PreviewController::canvasPixelRatio() const {
    const double ratio = canvas_ ? canvas_->devicePixelRatioF() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

// Without a canvas this is QSize's invalid -1 by -1, which fitViewPicture's minimum-size check
// turns away.
QSize PreviewController::canvasDeviceSize() const {
    if (!canvas_) return {};
    const double ratio = canvasPixelRatio();
    return {deviceLength(canvas_->width(), ratio), deviceLength(canvas_->height(), ratio)};
}

int PreviewController::deviceLength(int length, double ratio) {
    // Halves round to the even number in the default rounding mode: 99 * 1.5 = 148.5 gives 148,
    // 101 * 1.5 = 151.5 gives 152.
    return static_cast<int>(std::nearbyint(length * ratio));
}

// An empty scale means the fit view. The anchor is in device-independent canvas coordinates;
// without one the zoom is about the canvas's middle.
void PreviewController::setZoom(std::optional<double> scale, std::optional<QPointF> anchor) {
    const ImagePtr image = previewImage();
    if (!canvas_ || !image) return;
    const double ratio = canvasPixelRatio();
    const int cw = canvasDeviceSize().width();
    const int ch = canvasDeviceSize().height();
    if (cw <= 2 || ch <= 2) return;
    if (!scale) {
        zoom_.scale.reset();
        _pan_center.reset();
        view_mode.set(tr("view_fit"));
    } else {
        // Read before zoom_.scale and view_mode change below, since zoomFactor() derives its
        // answer from both.
        const std::optional<double> from = zoomFactor();
        const double fromScale = from.value_or(fitScaleOf(*image, cw, ch));
        // Coming from the fit view, no pan centre is passed on, so one left from an earlier zoom
        // cannot shift the anchor.
        const ZoomRegion region =
            zoomRegion(image->width, image->height, cw, ch, fromScale, from ? _pan_center : std::nullopt);
        const QPointF at = anchor ? *anchor * ratio : QPointF(cw / 2.0, ch / 2.0);
        _pan_center = zoomAbout(region, fromScale, *scale, at.x(), at.y(), cw, ch);
        zoom_.scale = scale;
        // The segment shows 100 % only at 100 %; other levels select neither segment.
        view_mode.set(*scale == 1.0 ? tr("view_100") : std::string());
    }
    updateCanvasCursor();
    hooks_.render();
}

void PreviewController::zoomStep(int steps, std::optional<QPointF> anchor) {
    const ImagePtr image = previewImage();
    if (!canvas_ || !image || steps == 0) return;
    const double fit = fitScaleOf(*image, canvasDeviceSize().width(), canvasDeviceSize().height());
    const std::optional<double> from = zoomFactor();
    // The qualified name reaches the free function; unqualified, the member of the same name would
    // hide it. An unchanged level returns below without a render.
    const std::optional<double> to = sharpener::zoomStep(from, fit, steps);
    if (to == from) return;
    setZoom(to, anchor);
}

void PreviewController::zoomFit() {
    if (zoomFactor()) setZoom(std::nullopt, std::nullopt);
}

void PreviewController::zoomActual(std::optional<QPointF> at) {
    if (!previewImage()) return;
    if (!at && !zoomFactor()) {
        // From the fit view the 1 key goes back to the spot inspected last.
        _pan_center = zoom_.spot;
        zoom_.scale = 1.0;
        view_mode.set(tr("view_100"));
        updateCanvasCursor();
        hooks_.render();
        return;
    }
    // An empty factor never equals 1.0, so a point given in the fit view still gets through to
    // setZoom.
    if (zoomFactor() == 1.0) return;
    setZoom(1.0, at);
}

void PreviewController::doubleClick(const CanvasEvent& event) {
    if (zoomFactor()) {
        zoomFit();
    } else {
        zoomActual(QPointF(event.x, event.y));
    }
}

void PreviewController::wheel(const CanvasEvent& event, int eighths) {
    // Turns smaller than a notch add up across events: three of 50 make 150, which is one step
    // with 30 kept. Division truncates towards zero, so -150 likewise gives -1 step and keeps -30.
    zoom_.wheelRemainder += eighths;
    const int steps = zoom_.wheelRemainder / kWheelNotch;
    zoom_.wheelRemainder %= kWheelNotch;
    if (steps != 0) zoomStep(steps, QPointF(event.x, event.y));
}

void PreviewController::press(const CanvasEvent& event) {
    // Near the comparison's divider a press takes the divider; elsewhere it pans.
    compare_.dragging_split = grabsDivider(event);
    if (compare_.dragging_split) return;
    if (!zoomFactor() || !previewImage() || !_pan_center) return;
    // Pointer positions are device-independent; at 100 % one photo pixel is one device pixel.
    const double ratio = canvasPixelRatio();
    // Pointer and centre are recorded together, and drag() measures from this fixed start, so
    // rounding does not build up over many moves.
    _pan_start =
        std::array<double, 4>{event.x * ratio, event.y * ratio, _pan_center->first, _pan_center->second};
}

void PreviewController::drag(const CanvasEvent& event) {
    if (compare_.dragging_split) {
        dragDivider(event);
        return;
    }
    // Empty when the press did not start a pan, for instance in the fit view.
    if (!_pan_start) return;
    const auto& [startX, startY, centreX, centreY] = *_pan_start;
    const double ratio = canvasPixelRatio();
    // The picture follows the pointer: a device pixel is 1 / scale photo pixels.
    const double scale = zoomFactor().value_or(1.0);
    // The centre moves against the pointer: at scale 2, dragging 100 device pixels to the right
    // moves it 50 photo pixels to the left.
    _pan_center =
        std::pair{centreX - (event.x * ratio - startX) / scale, centreY - (event.y * ratio - startY) / scale};
    // At once rather than debounced, so the picture follows the pointer.
    hooks_.render();
}

// Clears both gestures, whichever one the press began.
void PreviewController::release() {
    _pan_start.reset();
    compare_.dragging_split = false;
}

bool PreviewController::grabsDivider(const CanvasEvent& event) const {
    if (compare_.picture.isEmpty()) return false;
    const double ratio = canvasPixelRatio();
    const int divider =
        compare_.picture.left() + comparisonDividerX(compare_.picture.width(), compare_.split);
    // The reach is scaled to device pixels like the pointer, so it feels the same on every screen:
    // at ratio 1.5 it is 12 device pixels either side. Presses above or below the picture do not
    // count.
    return std::abs(event.x * ratio - divider) <= kGrabDistance * ratio &&
           event.y * ratio >= compare_.picture.top() && event.y * ratio <= compare_.picture.bottom();
}

void PreviewController::dragDivider(const CanvasEvent& event) {
    const double ratio = canvasPixelRatio();
    // With the picture's left edge at 100 and a width of 800, a pointer at 300 gives 0.25, and one
    // at 50 is held at 0. The minimum width of 1 prevents a division by zero.
    compare_.split = std::clamp(
        (event.x * ratio - compare_.picture.left()) / std::max(1, compare_.picture.width()), 0.0, 1.0);
    hooks_.render();
}

}  // namespace sharpener
