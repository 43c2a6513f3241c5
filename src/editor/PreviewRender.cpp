// The preview canvas: view changes, debounced renders, and drawing the fitted or 100 % picture.
#include <QLabel>
#include <QWidget>
#include <cmath>
#include <exception>

#include "editor/ActualSizeView.h"
#include "editor/ComparisonBitmap.h"
#include "editor/DarkTheme.h"
#include "editor/DisplayBitmap.h"
#include "editor/FitView.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "ui/PendingLayout.h"

namespace sharpener {

namespace {
constexpr int kRenderDelayMs = 40;
constexpr int kLayoutRetryMs = 80;
const QColor kHintColour("#8f99aa");
const QColor kFailureColour("#ff6b6b");
}  // namespace

void ObjectRemoverPanel::_view_changed(const std::string&) {
    _pan_center.reset();
    try {
        if (canvas) {
            const bool actualSize = _canonical_text(view_mode.get()) == "view_100";
            canvas->setCursor(actualSize ? Qt::SizeAllCursor : Qt::ArrowCursor);
        }
    } catch (...) {
    }
    _schedule_render();
}

void ObjectRemoverPanel::_schedule_render() {
    cancelTimer(_render_job);
    _render_job = scheduler().after(kRenderDelayMs, [this] { _render_canvas(); });
}

ImagePtr ObjectRemoverPanel::_preview_image() {
    if (!result_image) return nullptr;
    if ((_original_held || _canonical_text(tool_mode.get()) == "preview_original") && original_image)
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

int ObjectRemoverPanel::deviceLength(int length, double ratio) {
    return static_cast<int>(std::nearbyint(length * ratio));
}

QImage ObjectRemoverPanel::pictureBitmap(const ImagePtr& image, int cw, int ch, QPoint& topLeft) {
    if (_canonical_text(view_mode.get()) == "view_100") {
        const ActualSizeRegion region = actualSizeRegion(image->width, image->height, cw, ch, _pan_center);
        _pan_center = region.centre;
        topLeft = QPoint(region.canvasX, region.canvasY);
        // Only the visible part is converted: a drag re-renders on every mouse move.
        return displayBitmap(*image, _display_profile, region.left, region.top, region.width, region.height);
    }
    const CanvasPlacement placement = fitPlacement(image->width, image->height, cw, ch);
    topLeft = QPoint(placement.left, placement.top);
    return _fit_bitmaps.fitted(image, placement.width, placement.height, _display_profile);
}

void ObjectRemoverPanel::drawPreview(const ImagePtr& image, int cw, int ch, double ratio) {
    QPoint topLeft;
    QImage bitmap = pictureBitmap(image, cw, ch, topLeft);
    const bool compare = _comparing() && original_image && original_image != image &&
                         original_image->width == image->width && original_image->height == image->height;
    if (compare) {
        const std::optional<std::pair<double, double>> centre = _pan_center;
        QPoint sameCorner;
        bitmap = composeComparison(pictureBitmap(original_image, cw, ch, sameCorner), bitmap, _compare_split);
        _pan_center = centre;
    }
    _compare_picture = compare ? QRect(topLeft, bitmap.size()) : QRect();
    bitmap.setDevicePixelRatio(ratio);
    _canvas_photo = bitmap;
    canvas->addImage(bitmap, topLeft);
    if (compare) drawComparisonLabels(ratio);
}

void ObjectRemoverPanel::drawRenderFailure(int cw, int ch, const std::string& error) noexcept {
    try {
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
    } catch (...) {
    }
}

}  // namespace sharpener
