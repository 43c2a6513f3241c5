// The preview canvas: view changes, debounced renders, and drawing the fitted or 100 % picture.
#include <QLabel>
#include <QWidget>
#include <exception>

#include "editor/ActualSizeView.h"
#include "editor/DarkTheme.h"
#include "editor/DisplayBitmap.h"
#include "editor/FitView.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PendingLayout.h"
#include "editor/PreviewCanvas.h"
#include "i18n/Placeholders.h"
#include "i18n/TranslatedWidgetText.h"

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
    if (_canonical_text(tool_mode.get()) == "preview_original" && original_image) return original_image;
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
            canvas->addText(QString::fromStdString(_tr("open_image_to_begin")), QPoint(cw / 2, ch / 2),
                            kHintColour, themeFont(15));
            return;
        }
        drawPreview(image, cw, ch);
    } catch (const std::exception& e) {
        drawRenderFailure(cw, ch, e.what());
    } catch (...) {
        drawRenderFailure(cw, ch, "unknown error");
    }
}

void ObjectRemoverPanel::drawPreview(const ImagePtr& image, int cw, int ch) {
    QImage bitmap;
    QPoint topLeft;
    if (_canonical_text(view_mode.get()) == "view_100") {
        const ActualSizeRegion region = actualSizeRegion(image->width, image->height, cw, ch, _pan_center);
        _pan_center = region.centre;
        // Only the visible part is converted: a drag re-renders on every mouse move.
        bitmap =
            displayBitmap(*image, _display_profile, region.left, region.top, region.width, region.height);
        topLeft = QPoint(region.canvasX, region.canvasY);
    } else {
        const CanvasPlacement placement = fitPlacement(image->width, image->height, cw, ch);
        bitmap = _fit_bitmaps.fitted(image, placement.width, placement.height, _display_profile);
        topLeft = QPoint(placement.left, placement.top);
    }
    _canvas_photo = bitmap;
    canvas->addImage(bitmap, topLeft);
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
