// Actions of the controls. Opening, the preview, sharpening, blending, saving and re-translation
// land here; until then each does nothing beyond keeping the view consistent.
#include <QWidget>

#include "editor/DarkTheme.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "editor/ThemedWidgets.h"

namespace sharpener {

namespace {
constexpr int kRenderDelayMs = 40;
}  // namespace

void ObjectRemoverPanel::_translate_object_remover_controls() {}

void ObjectRemoverPanel::_open_image(const std::string&) {}

void ObjectRemoverPanel::_view_changed(const std::string&) {
    _pan_center.reset();
    if (canvas) {
        const bool actualSize = _canonical_text(view_mode.get()) == "view_100";
        canvas->setCursor(actualSize ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
    _schedule_render();
}

void ObjectRemoverPanel::_schedule_render() {
    cancelTimer(_render_job);
    _render_job = scheduler().after(kRenderDelayMs, [this] { _render_canvas(); });
}

void ObjectRemoverPanel::_render_canvas() {
    _render_job.reset();
    if (!canvas) return;
    canvas->clearItems();
    _canvas_photo.reset();
    if (!result_image) {
        canvas->addText(QString::fromStdString(_tr("open_image_to_begin")),
                        QPoint(canvas->width() / 2, canvas->height() / 2), QColor("#8f99aa"), themeFont(15));
    }
}

void ObjectRemoverPanel::_on_canvas_press(const CanvasEvent&) {}

void ObjectRemoverPanel::_on_canvas_drag(const CanvasEvent&) {}

void ObjectRemoverPanel::_on_canvas_release(const CanvasEvent&) {}

void ObjectRemoverPanel::_start_sharpen() {}

void ObjectRemoverPanel::_cancel_sharpen() {}

void ObjectRemoverPanel::_schedule_blend() {}

void ObjectRemoverPanel::_save_result() {}

}  // namespace sharpener
