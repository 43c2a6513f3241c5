/*
 * Draws the preview from two lists of items and turns Qt's mouse, wheel and resize events into
 * signals. Adding or clearing items only requests a repaint; paintEvent then draws the background,
 * the images, the texts above them and finally the focus ring. Images therefore lie below texts,
 * whichever was added first.
 */
#include "editor/PreviewCanvas.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QWheelEvent>

#include "ui/ThemeColours.h"

namespace sharpener {

namespace {
const QString kFocusColour = theme::HIGHLIGHT;
}  // namespace

PreviewCanvas::PreviewCanvas(const QColor& background, QWidget* parent)
    : QWidget(parent), background_(background) {
    // Qt no longer erases the background, so paintEvent must cover the whole widget, which its
    // fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicking or tabbing onto the picture gives it the keys (the space bar compares there).
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PreviewCanvas::clearItems() {
    images_.clear();
    texts_.clear();
    update();
}

void PreviewCanvas::addImage(const QImage& bitmap, QPoint topLeft) {
    images_.push_back({bitmap, topLeft});
    update();
}

void PreviewCanvas::addText(const QString& text, QPoint centre, const QColor& colour, const QFont& font) {
    texts_.push_back({text, centre, colour, font});
    update();
}

void PreviewCanvas::addCentredText(const QString& text, const QColor& colour, const QFont& font) {
    texts_.push_back({text, QPoint(width() / 2, height() / 2), colour, font, true});
    update();
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    for (const ImageItem& item : images_)
        painter.drawImage(QPointF(item.topLeft) / item.bitmap.devicePixelRatio(), item.bitmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const TextItem& item : texts_) {
        painter.setFont(item.font);
        painter.setPen(item.colour);
        const QFontMetrics metrics(item.font);
        // The huge rectangle leaves the text unconstrained, so box gets its natural size before it
        // is centred.
        QRect box = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, item.text);
        box.moveCenter(item.followsCentre ? QPoint(width() / 2, height() / 2) : item.centre);
        painter.drawText(box, Qt::AlignCenter, item.text);
    }
    if (hasFocus()) {
        // The keyboard is here (the space bar shows the original): a thin ring says so.
        painter.setPen(QPen(QColor(kFocusColour), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its line, so an inset of 1 keeps the ring inside the
        // widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void PreviewCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Q_EMIT sizeChanged(event->size());
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT leftPressed(event->position().toPoint());
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
    // For a move event button() is Qt::NoButton; the held buttons are in buttons().
    if (event->buttons() & Qt::LeftButton) Q_EMIT leftDragged(event->position().toPoint());
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT leftReleased(event->position().toPoint());
}

}  // namespace sharpener

namespace sharpener {

// Qt delivers a press and a release before this event and another release after it, so that last
// leftReleased has no leftPressed of its own.
void PreviewCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT leftDoubleClicked(event->position().toPoint());
}

void PreviewCanvas::wheelEvent(QWheelEvent* event) {
    const int eighths = event->angleDelta().y();
    // Purely horizontal scrolling is left to the parent widget.
    if (eighths == 0) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT wheelTurned(event->position().toPoint(), eighths);
}

}  // namespace sharpener
