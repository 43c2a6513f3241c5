// The pictures on the canvas: debounced renders, the fitted, 100 % and zoomed bitmaps with
// their caches and workers, the comparison and the labels drawn over the picture.
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <exception>

#include "base/BestEffort.h"
#include "editor/Checkerboard.h"
#include "editor/ComparisonBitmap.h"
#include "editor/DarkTheme.h"
#include "editor/DisplayBitmap.h"
#include "editor/PreviewCanvas.h"
#include "editor/PreviewController.h"
#include "engine/ActualSizeView.h"
#include "engine/FitView.h"
#include "engine/ZoomView.h"
#include "i18n/LanguageHost.h"
#include "i18n/Placeholders.h"
#include "ui/PendingLayout.h"
#include "ui/ThemeColours.h"

namespace sharpener {

namespace {
// Turns the photo or the result into the picture on the canvas. Requests gather behind one timer;
// render() then picks the image, pictureBitmap() cuts or scales it for the fit, 100 % or another
// zoom, and drawPreview() adds the comparison and the labels. For large images workers prepare
// halved copies and the filtered fit picture, and their results come back through queue_ into the
// caches in render_, where a later render finds them. The pan centre also lives between renders,
// so opening a photo has to reset it together with the caches.
constexpr int kRenderDelayMs = 40;
constexpr int kLayoutRetryMs = 80;
// Opening asks for a second render once the window has settled.
constexpr int kFollowUpRenderMs = 120;
constexpr int kLabelMargin = 14;  // device-independent pixels from the picture's corners
const QColor kHintColour("#8f99aa");
const QColor kFailureColour(theme::FAILURE_TEXT);
const QColor kLabelColour(theme::BRIGHT_TEXT);
}  // namespace

// Each call restarts the delay, so a burst of requests ends in one render 40 ms after the last.
// The halved copies do not wait for the timer: their workers start right away.
void PreviewController::scheduleRender() {
    cancelTimer(_render_job);
    _render_job = scheduler().after(kRenderDelayMs, [this] { hooks_.render(); });
    prepareHalvings();
}

void PreviewController::photoOpened(const ImagePtr& photo, const QImage& fitted, const QImage& fittedAlpha) {
    _pan_center.reset();
    render_.fit_bitmaps.clear();
    // Kept under the photo and its size. If the canvas needs another size, fitBitmap() does not
    // find this picture and makes its own.
    if (!fitted.isNull()) render_.fit_bitmaps.keep(photo, fitted.width(), fitted.height(), fitted);
    // Must be replaced with every photo: pictureBitmap() checks only its size, so an old one of
    // equal size would lend its transparency to the new photo. A null image is fine, since its
    // size does not match and it is worked out at the first fit.
    render_.fit_alpha = fittedAlpha;
    render_.halvings.clear();
    zoom_.spot.reset();
    if (canvas_) canvas_->setCursor(Qt::ArrowCursor);
}

void PreviewController::scheduleFollowUpRender() {
    hooks_.scheduleRender();
    // A repeated call replaces the waiting follow-up instead of adding another.
    cancelTimer(render_.followup_job);
    render_.followup_job = scheduler().after(kFollowUpRenderMs, [this] {
        render_.followup_job.reset();
        hooks_.scheduleRender();
    });
}

void PreviewController::releaseForShutdown() noexcept {
    _render_job.reset();
    render_.followup_job.reset();
    bestEffort([&] {
        _canvas_photo.reset();
        if (canvas_) canvas_->clearItems();
    });
}

// Starts one worker for each large image that still lacks its halved copies. render_.halving lists
// the images being worked on, as weak pointers so that the list itself keeps no replaced image
// alive.
void PreviewController::prepareHalvings() {
    std::erase_if(render_.halving, [](const std::weak_ptr<const Image>& image) { return image.expired(); });
    for (const ImagePtr& image : {hooks_.original(), hooks_.result()}) {
        if (!image || !hooks_.isLarge(*image) || render_.halvings.holdsAll(image)) continue;
        // This runs with every render request, so without the check a few quick wheel steps would
        // start the same work several times.
        if (std::any_of(render_.halving.begin(), render_.halving.end(),
                        [&](const std::weak_ptr<const Image>& busy) { return busy.lock() == image; }))
            continue;
        render_.halving.push_back(image);
        // The profile is read here, before the worker starts, so the worker calls no hooks.
        hooks_.startWorker([this, image, profile = hooks_.displayProfile()] {
            std::vector<QImage> levels;
            bestEffort([&] { levels = halvedCopies(*image, halvingLevelsUsed(), profile); });
            postCall(
                queue_,
                [this](ImagePtr halved, std::vector<QImage> copies) {
                    // Taken off the list before the result is looked at, so that an image whose
                    // copies failed is tried again at the next request.
                    std::erase_if(render_.halving, [&](const std::weak_ptr<const Image>& busy) {
                        return busy.lock() == halved;
                    });
                    if (copies.empty()) return;
                    render_.halvings.keep(halved, std::move(copies));
                    // A zoomed-out view drawn from a larger copy meanwhile gets the proper one.
                    if (zoomFactor().value_or(1.0) < 1.0 && previewImage() == halved) hooks_.scheduleRender();
                },
                image, std::move(levels));
        });
    }
}

void PreviewController::render() {
    // A direct render makes a pending one pointless.
    cancelTimer(_render_job);
    if (!hooks_.hasWindow() || !canvas_) return;
    // Declared outside the try block so that the failure message can use the sizes. They are still
    // 0 if the layout flush itself throws.
    int cw = 0;
    int ch = 0;
    try {
        // The sizes are read after the flush, otherwise the picture could be fitted to the canvas
        // as it was before a layout change.
        flushPendingLayout();
        cw = canvas_->width();
        ch = canvas_->height();
        if (cw <= 2 || ch <= 2) {
            // Not laid out yet. The flush may have asked for a render of its own: keep one.
            cancelTimer(_render_job);
            _render_job = scheduler().after(kLayoutRetryMs, [this] { hooks_.render(); });
            return;
        }
        const ImagePtr image = previewImage();
        canvas_->clearItems();
        _canvas_photo.reset();
        if (!image) {
            canvas_->addCentredText(QString::fromStdString(tr("open_image_to_begin")), kHintColour,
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

// Makes the visible part of one image for a canvas of cw by ch device pixels. The wanted centre
// goes in through centre and comes back as the one really used; the fit view leaves it alone. No
// zoom factor means the fit view.
QImage PreviewController::pictureBitmap(const ImagePtr& image, int cw, int ch, QPoint& topLeft,
                                        std::optional<std::pair<double, double>>& centre) {
    const std::vector<std::uint8_t>* alpha = hooks_.alpha();
    // Transparency of another size than the image is ignored. The cast makes the product unsigned
    // and wide: 50000 x 50000 is 2,500,000,000, too much for a 32-bit int.
    if (alpha && alpha->size() != static_cast<std::size_t>(image->width) * image->height) alpha = nullptr;
    const std::string profile = hooks_.displayProfile();
    QImage bitmap;
    QImage alphaBitmap;
    const std::optional<double> scale = zoomFactor();
    // Compared exactly: only 1.0 takes photo pixels one to one, while 0.99 goes through the
    // scaling branch below.
    if (scale && *scale == 1.0) {
        const ActualSizeRegion region = actualSizeRegion(image->width, image->height, cw, ch, centre);
        centre = region.centre;
        topLeft = QPoint(region.canvasX, region.canvasY);
        // Only the visible part is converted: a drag re-renders on every mouse move.
        bitmap = displayBitmap(*image, profile, region.left, region.top, region.width, region.height);
        if (alpha) {
            // The same rectangle in the form zoomedAlpha() takes, so that transparency and colours
            // cover the same pixels.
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
        const ZoomRegion region = zoomRegion(image->width, image->height, cw, ch, *scale, centre);
        centre = region.centre;
        topLeft = QPoint(region.canvasX, region.canvasY);
        bitmap = zoomedBitmap(image, profile, region, *scale, render_.halvings, !hooks_.isLarge(*image));
        if (alpha) alphaBitmap = zoomedAlpha(*alpha, image->width, image->height, region, *scale);
    } else {
        const CanvasPlacement placement = fitPlacement(image->width, image->height, cw, ch);
        topLeft = QPoint(placement.left, placement.top);
        bitmap = fitBitmap(image, placement.width, placement.height);
        // Kept between renders and remade when the fitted size changes. A comparison fits two
        // images of equal size, so the second one reuses it.
        if (alpha && render_.fit_alpha.size() != QSize(placement.width, placement.height))
            render_.fit_alpha =
                fittedAlpha(*alpha, image->width, image->height, placement.width, placement.height);
        if (alpha) alphaBitmap = render_.fit_alpha;
    }
    return alpha ? overCheckerboard(bitmap, alphaBitmap, topLeft) : bitmap;
}

// A picture already held is returned at once and a small photo is fitted on the spot. A large one
// gets a rough picture now, and a new render when the worker has finished the filtered one.
QImage PreviewController::fitBitmap(const ImagePtr& image, int width, int height) {
    if (std::optional<QImage> held = render_.fit_bitmaps.held(image, width, height)) return *held;
    const std::string profile = hooks_.displayProfile();
    if (!hooks_.isLarge(*image)) return render_.fit_bitmaps.fitted(image, width, height, profile);
    // A large photo: nearest pixels now, the filtered picture from a worker a moment later.
    if (render_.fitting.lock() != image || render_.fittingSize != QSize(width, height)) {
        // Marks the running request, so that further renders of the same photo at the same size do
        // not start it again.
        render_.fitting = image;
        render_.fittingSize = QSize(width, height);
        hooks_.startWorker([this, image, width, height, profile] {
            QImage exact;
            bestEffort([&] { exact = fittedBitmap(*image, width, height, profile); });
            postCall(
                queue_,
                [this, width, height](ImagePtr fitted, QImage bitmap) {
                    if (render_.fitting.lock() == fitted) render_.fitting.reset();
                    // After a failure no render is requested: the mark is already cleared, so a
                    // render would start the same work again and could go on failing in a circle.
                    if (bitmap.isNull()) return;
                    render_.fit_bitmaps.keep(fitted, width, height, bitmap);
                    hooks_.scheduleRender();
                },
                image, exact);
        });
    }
    // Reduced before the colour conversion, so only as many pixels as the canvas shows are
    // converted.
    return displayBitmap(nearestReduce(*image, width, height), profile);
}

void PreviewController::drawPreview(const ImagePtr& image, int cw, int ch, double ratio) {
    QPoint topLeft;
    std::optional<std::pair<double, double>> centre = _pan_center;
    QImage bitmap = pictureBitmap(image, cw, ch, topLeft, centre);
    const ImagePtr original = hooks_.original();
    // Both pictures must have the same size, because one view rectangle and one split position
    // serve for both.
    const bool compare = comparing() && original && original != image && original->width == image->width &&
                         original->height == image->height;
    if (compare) {
        // The original is cut from the same view, centred where the result settled.
        std::optional<std::pair<double, double>> sameCentre = centre;
        QPoint sameCorner;
        bitmap = composeComparison(pictureBitmap(original, cw, ch, sameCorner, sameCentre), bitmap,
                                   compare_.split);
    }
    // The settled centre replaces the wanted one, so the next drag starts from what is on screen.
    // In the fit view the last centre stays as it was.
    if (zoomFactor()) {
        _pan_center = centre;
        zoom_.spot = centre;
    }
    // In device pixels, unlike the label positions. An empty rectangle means that no comparison is
    // shown.
    compare_.picture = compare ? QRect(topLeft, bitmap.size()) : QRect();
    // Tells Qt that the bitmap holds device pixels: 1200 of them at a ratio of 1.5 cover 800 units
    // on the canvas.
    bitmap.setDevicePixelRatio(ratio);
    _canvas_photo = bitmap;
    canvas_->addImage(bitmap, topLeft);
    if (compare) drawComparisonLabels(ratio);
    drawZoomLabel(cw, ch, ratio);
}

void PreviewController::drawComparisonLabels(double ratio) {
    const QRectF picture(QPointF(compare_.picture.topLeft()) / ratio,
                         QSizeF(compare_.picture.size()) / ratio);
    const QFont font = themeFont(12, true);
    const QFontMetrics metrics(font);
    // addText() is given the middle of the text, so half its height or width is added to the
    // margin. With the picture's left edge at 100 and a text 60 wide, x is 100 + 14 + 30 = 144 and
    // the text begins at 114.
    const int y = static_cast<int>(picture.top()) + kLabelMargin + metrics.height() / 2;
    const QString original = QString::fromStdString(tr("preview_original"));
    const QString result = QString::fromStdString(tr("preview_result"));
    canvas_->addText(
        original,
        QPoint(static_cast<int>(picture.left()) + kLabelMargin + metrics.horizontalAdvance(original) / 2, y),
        kLabelColour, font);
    canvas_->addText(
        result,
        QPoint(static_cast<int>(picture.right()) - kLabelMargin - metrics.horizontalAdvance(result) / 2, y),
        kLabelColour, font);
}

void PreviewController::drawZoomLabel(int cw, int ch, double ratio) {
    // At the fit and at 100 % the view selector says it already.
    const std::optional<double> scale = zoomFactor();
    if (!scale || *scale == 1.0) return;
    const QString text = QString::fromStdString(
        fill_placeholders(tr("percent_value"), {{"value", std::to_string(std::lround(*scale * 100.0))}}));
    const QFont font = themeFont(12, true);
    const QFontMetrics metrics(font);
    // Measured from the canvas corner, not the picture's. A canvas of 1200 device pixels at a
    // ratio of 1.5 with a text 40 wide gives 800 - 14 - 20 = 766.
    const int x = static_cast<int>(cw / ratio) - kLabelMargin - metrics.horizontalAdvance(text) / 2;
    const int y = static_cast<int>(ch / ratio) - kLabelMargin - metrics.height() / 2;
    canvas_->addText(text, QPoint(x, y), kLabelColour, font);
}

// Called from the catch blocks of render(), so nothing may escape from here. The sizes are canvas
// units, not device pixels, and with a size of 0 the text still lands at 10, 10. The status line
// gets the error even without a canvas.
void PreviewController::drawRenderFailure(int cw, int ch, const std::string& error) noexcept {
    bestEffort([&] {
        if (canvas_) {
            canvas_->clearItems();
            _canvas_photo.reset();
            canvas_->addText(QString::fromStdString(tr("preview_display_failed")),
                             QPoint(std::max(cw, 20) / 2, std::max(ch, 20) / 2), kFailureColour,
                             themeFont(14));
        }
        hooks_.showStatus(fill_placeholders(tr("display_error_message"), {{"error", error}}));
    });
}

}  // namespace sharpener
