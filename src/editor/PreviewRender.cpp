// The preview canvas: view changes, debounced renders, and drawing the fitted or 100 % picture.
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>

#include "editor/Checkerboard.h"
#include "editor/ComparisonBitmap.h"
#include "editor/DarkTheme.h"
#include "editor/DisplayBitmap.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "editor/ZoomedBitmap.h"
#include "engine/ActualSizeView.h"
#include "engine/FitView.h"
#include "engine/ZoomView.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "ui/PendingLayout.h"

namespace sharpener {

namespace {
constexpr int kRenderDelayMs = 40;
constexpr int kLayoutRetryMs = 80;
const QColor kHintColour("#8f99aa");
const QColor kFailureColour(theme::FAILURE_TEXT);
}  // namespace

// The pan centre belongs to the view being left, so the new one starts without it. The scale
// becomes 1.0 for view_100 and empty for other keys.
void ObjectRemoverPanel::_view_changed(const std::string&) {
    _pan_center.reset();
    const bool actualSize = _canonical_text(view_mode.get()) == "view_100";
    zoom_.scale = actualSize ? std::optional(1.0) : std::nullopt;
    updateCanvasCursor();
    _schedule_render();
}

void ObjectRemoverPanel::updateCanvasCursor() {
    bestEffort([&] {
        if (canvas) canvas->setCursor(_zoom_factor() ? Qt::SizeAllCursor : Qt::ArrowCursor);
    });
}

// Each call restarts the wait, so a burst of calls ends in one render, 40 ms after the last. The
// halved copies are requested at once, without waiting for that render.
void ObjectRemoverPanel::_schedule_render() {
    cancelTimer(_render_job);
    _render_job = scheduler().after(kRenderDelayMs, [this] { _render_canvas(); });
    prepareHalvings();
}

bool ObjectRemoverPanel::isLarge(const Image& image) const {
    // The cast comes before the multiplication, because 50000 x 50000 is 2.5 billion and exceeds a
    // 32-bit int. A photo of exactly backgroundPixels still counts as small.
    return static_cast<std::int64_t>(image.width) * image.height > fileWork_.backgroundPixels;
}

void ObjectRemoverPanel::prepareHalvings() {
    std::erase_if(render_.halving, [](const std::weak_ptr<const Image>& image) { return image.expired(); });
    for (const ImagePtr& image : {original_image, result_image}) {
        if (!image || !isLarge(*image) || render_.halvings.holdsAll(image)) continue;
        // Right after opening, original_image and result_image are the same pointer: the first
        // pass lists it and the second stops here, so one worker does the job.
        if (std::any_of(render_.halving.begin(), render_.halving.end(),
                        [&](const std::weak_ptr<const Image>& busy) { return busy.lock() == image; }))
            continue;
        render_.halving.push_back(image);
        // Capturing the shared pointer keeps the pixels alive until the worker is done. The
        // profile is copied because photo_ may describe another photo by then.
        startWorker([this, image, profile = photo_.display_profile] {
            std::vector<QImage> levels;
            bestEffort([&] { levels = halvedCopies(*image, halvingLevelsUsed(), profile); });
            _post_ui(
                [this](ImagePtr halved, std::vector<QImage> copies) {
                    // The entry goes before the check for empty copies, so that after a failure a
                    // later _schedule_render() can try again.
                    std::erase_if(render_.halving, [&](const std::weak_ptr<const Image>& busy) {
                        return busy.lock() == halved;
                    });
                    if (copies.empty()) return;
                    render_.halvings.keep(halved, std::move(copies));
                    // A zoomed-out view drawn from a larger copy meanwhile gets the proper one.
                    if (_zoom_factor().value_or(1.0) < 1.0 && _preview_image() == halved) _schedule_render();
                },
                image, std::move(levels));
        });
    }
}

// Without a result there is no preview, even if an original exists. The original shows while it is
// held for comparison or the tool mode asks for it; otherwise the result does.
ImagePtr ObjectRemoverPanel::_preview_image() {
    if (!result_image) return nullptr;
    if ((compare_.original_held || _canonical_text(tool_mode.get()) == "preview_original") && original_image)
        return original_image;
    return result_image;
}

void ObjectRemoverPanel::_render_canvas() {
    // A direct render makes a pending one pointless.
    cancelTimer(_render_job);
    if (_root_window() == nullptr || !canvas) return;
    int cw = 0;
    int ch = 0;
    try {
        // Settles the layout first, so that the size read next is the current one.
        flushPendingLayout();
        cw = canvas->width();
        ch = canvas->height();
        if (cw <= 2 || ch <= 2) {
            // Not laid out yet. The flush may have asked for a render of its own: keep one.
            cancelTimer(_render_job);
            _render_job = scheduler().after(kLayoutRetryMs, [this] { _render_canvas(); });
            return;
        }
        const ImagePtr image = _preview_image();
        canvas->clearItems();
        _canvas_photo.reset();
        if (!image) {
            canvas->addCentredText(QString::fromStdString(_tr("open_image_to_begin")), kHintColour,
                                   themeFont(15));
            return;
        }
        // The picture is worked out in device pixels: on a scaled screen the 100 % view is one
        // photo pixel per screen pixel and the fit view uses the screen's full resolution.
        const double ratio = canvasPixelRatio();
        drawPreview(image, deviceLength(cw, ratio), deviceLength(ch, ratio), ratio);
    } catch (const std::exception& e) {
        drawRenderFailure(cw, ch, e.what());
    } catch (...) {
        drawRenderFailure(cw, ch, "unknown error");
    }
}

double ObjectRemoverPanel::canvasPixelRatio() const {
    const double ratio = canvas ? canvas->devicePixelRatioF() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

QSize ObjectRemoverPanel::canvasDeviceSize() const {
    if (!canvas) return {};
    const double ratio = canvasPixelRatio();
    return {deviceLength(canvas->width(), ratio), deviceLength(canvas->height(), ratio)};
}

// Ties go to the even number in the default rounding mode: at a ratio of 1.5, 801 becomes 1202
// (from 1201.5) and 803 becomes 1204 (from 1204.5).
int ObjectRemoverPanel::deviceLength(int length, double ratio) {
    return static_cast<int>(std::nearbyint(length * ratio));
}

// Makes the bitmap for the current view in device pixels and reports its corner through topLeft.
// There are three paths: 100 %, any other scale, and fit. The two scaled paths also write the
// region's centre back to _pan_center, a side effect that drawPreview() has to allow for.
QImage ObjectRemoverPanel::pictureBitmap(const ImagePtr& image, int cw, int ch, QPoint& topLeft) {
    // The alpha plane applies only when it has one entry per pixel, 12,000,000 for 4000 x 3000.
    // With any other size the picture is drawn without transparency.
    const std::vector<std::uint8_t>* alpha =
        photo_.info && photo_.info->alpha.size() == static_cast<std::size_t>(image->width) * image->height
            ? &photo_.info->alpha
            : nullptr;
    QImage bitmap;
    QImage alphaBitmap;
    const std::optional<double> scale = _zoom_factor();
    if (scale && *scale == 1.0) {
        const ActualSizeRegion region = actualSizeRegion(image->width, image->height, cw, ch, _pan_center);
        _pan_center = region.centre;
        topLeft = QPoint(region.canvasX, region.canvasY);
        // Only the visible part is converted: a drag re-renders on every mouse move.
        bitmap = displayBitmap(*image, photo_.display_profile, region.left, region.top, region.width,
                               region.height);
        if (alpha) {
            // At 100 % the source area and the drawn area are equally large, so the same width and
            // height fill both halves of the region and the alpha lines up with the bitmap.
            const ZoomRegion same{static_cast<double>(region.left),
                                  static_cast<double>(region.top),
                                  static_cast<double>(region.width),
                                  static_cast<double>(region.height),
                                  region.canvasX,
                                  region.canvasY,
                                  region.width,
                                  region.height,
                                  region.centre};
            alphaBitmap = zoomedAlpha(*alpha, image->width, image->height, same, 1.0);
        }
    } else if (scale) {
        const ZoomRegion region = zoomRegion(image->width, image->height, cw, ch, *scale, _pan_center);
        _pan_center = region.centre;
        topLeft = QPoint(region.canvasX, region.canvasY);
        bitmap =
            zoomedBitmap(image, photo_.display_profile, region, *scale, render_.halvings, !isLarge(*image));
        if (alpha) alphaBitmap = zoomedAlpha(*alpha, image->width, image->height, region, *scale);
    } else {
        const CanvasPlacement placement = fitPlacement(image->width, image->height, cw, ch);
        topLeft = QPoint(placement.left, placement.top);
        bitmap = fitBitmap(image, placement.width, placement.height);
        // Checking the size is enough to reuse the plane, because finishOpen() replaces it with
        // every new photo.
        if (alpha && render_.fit_alpha.size() != QSize(placement.width, placement.height))
            render_.fit_alpha =
                fittedAlpha(*alpha, image->width, image->height, placement.width, placement.height);
        if (alpha) alphaBitmap = render_.fit_alpha;
    }
    // _view_changed() clears _pan_center but not this copy, so the last spot viewed outlasts a
    // switch to the fit view.
    if (scale) zoom_.spot = _pan_center;
    return alpha ? overCheckerboard(bitmap, alphaBitmap, topLeft) : bitmap;
}

QImage ObjectRemoverPanel::fitBitmap(const ImagePtr& image, int width, int height) {
    if (std::optional<QImage> held = render_.fit_bitmaps.held(image, width, height)) return *held;
    if (!isLarge(*image)) return render_.fit_bitmaps.fitted(image, width, height, photo_.display_profile);
    // A large photo: nearest pixels now, the filtered picture from a worker a moment later.
    const std::string profile = photo_.display_profile;
    // Repeated renders at the same size start no second worker while the first is busy; a new
    // image or size does.
    if (render_.fitting.lock() != image || render_.fittingSize != QSize(width, height)) {
        render_.fitting = image;
        render_.fittingSize = QSize(width, height);
        startWorker([this, image, width, height, profile] {
            QImage exact;
            bestEffort([&] { exact = fittedBitmap(*image, width, height, profile); });
            _post_ui(
                [this, width, height](ImagePtr fitted, QImage bitmap) {
                    if (render_.fitting.lock() == fitted) render_.fitting.reset();
                    // After a failure the nearest-pixel picture stays on screen, and the next
                    // render may start another worker.
                    if (bitmap.isNull()) return;
                    render_.fit_bitmaps.keep(fitted, width, height, bitmap);
                    _schedule_render();
                },
                image, exact);
        });
    }
    return displayBitmap(nearestReduce(*image, width, height), profile);
}

std::optional<double> ObjectRemoverPanel::_zoom_factor() {
    const std::string key = _canonical_text(view_mode.get());
    if (key == "view_fit") return std::nullopt;
    // The 100 % segment means 100 %, whatever the wheel did before it was chosen.
    if (key == "view_100") return 1.0;
    return zoom_.scale;
}

void ObjectRemoverPanel::drawPreview(const ImagePtr& image, int cw, int ch, double ratio) {
    QPoint topLeft;
    QImage bitmap = pictureBitmap(image, cw, ch, topLeft);
    // The two pictures are joined at the split, so they must have equal dimensions; when both are
    // the same image there is nothing to compare.
    const bool compare = _comparing() && original_image && original_image != image &&
                         original_image->width == image->width && original_image->height == image->height;
    if (compare) {
        // The second pictureBitmap() call writes _pan_center again, so the centre from the first
        // is kept and put back. Its corner is not needed, as images of equal size share one.
        const std::optional<std::pair<double, double>> centre = _pan_center;
        QPoint sameCorner;
        bitmap = composeComparison(pictureBitmap(original_image, cw, ch, sameCorner), bitmap, compare_.split);
        _pan_center = centre;
    }
    compare_.picture = compare ? QRect(topLeft, bitmap.size()) : QRect();
    // Set after the composing, which works in device pixels: at a ratio of 1.5, a bitmap 1200
    // pixels wide now covers 800 logical pixels.
    bitmap.setDevicePixelRatio(ratio);
    _canvas_photo = bitmap;
    canvas->addImage(bitmap, topLeft);
    if (compare) drawComparisonLabels(ratio);
    drawZoomLabel(cw, ch, ratio);
}

// Called from the catch blocks of _render_canvas(). An exception leaving a noexcept function ends
// the program, so the whole body runs inside bestEffort.
void ObjectRemoverPanel::drawRenderFailure(int cw, int ch, const std::string& error) noexcept {
    bestEffort([&] {
        if (canvas) {
            canvas->clearItems();
            _canvas_photo.reset();
            canvas->addText(QString::fromStdString(_tr("preview_display_failed")),
                            QPoint(std::max(cw, 20) / 2, std::max(ch, 20) / 2), kFailureColour,
                            themeFont(14));
        }
        if (status_label) {
            setWidgetText(status_label, fill_placeholders(_tr("display_error_message"), {{"error", error}}));
        }
    });
}

}  // namespace sharpener
