/*
 * Keeps one overlay widget at the frame's top right by running placeOverlay when it is pinned,
 * when the frame is resized and when the overlay requests a new layout.
 */
#include "editor/HeaderFrame.h"

#include <QEvent>

namespace sharpener {

HeaderFrame::HeaderFrame(QWidget* parent) : QFrame(parent) {}

void HeaderFrame::pinTopRight(QWidget* overlay, int rightOffset, int top) {
    if (overlay_) overlay_->removeEventFilter(this);
    overlay_ = overlay;
    rightOffset_ = rightOffset;
    top_ = top;
    if (overlay_) {
        overlay_->installEventFilter(this);
        overlay_->raise();
    }
    placeOverlay();
}

void HeaderFrame::placeOverlay() {
    if (!overlay_) return;
    overlay_->adjustSize();
    // adjustSize comes first so that the width is current: in a frame 1000 wide, offset 28 and an
    // overlay 300 wide give x = 672.
    overlay_->move(width() - rightOffset_ - overlay_->width(), top_);
    overlay_->raise();
}

void HeaderFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeOverlay();
}

bool HeaderFrame::eventFilter(QObject* watched, QEvent* event) {
    // The overlay's own content may change its size; keep its right edge in place.
    if (watched == overlay_ && event->type() == QEvent::LayoutRequest) placeOverlay();
    return QFrame::eventFilter(watched, event);
}

}  // namespace sharpener
