#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

namespace sharpener {

// The drawing surface of the preview: a background colour, at most a few items (bitmaps and
// centred texts) drawn in the order they were added, and the left-button gestures as signals.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    struct TextItem {
        QString text;
        QPoint centre;
        QColor colour;
        QFont font;
        // Painted at the canvas's centre of the moment, so that a resize before the next render
        // (the window maximising as it appears) never shows it off-centre.
        bool followsCentre = false;
    };
    // A bitmap carries its device pixel ratio; its top-left corner is in device pixels, so
    // that at every scale factor one bitmap pixel lands on one screen pixel.
    struct ImageItem {
        QImage bitmap;
        QPoint topLeft;
    };

    explicit PreviewCanvas(const QColor& background, QWidget* parent = nullptr);

    // Deletes every item, releasing the canvas's reference to its bitmaps.
    void clearItems();
    void addImage(const QImage& bitmap, QPoint topLeft);
    void addText(const QString& text, QPoint centre, const QColor& colour, const QFont& font);
    // A text at the canvas's centre, wherever that is when it is painted.
    void addCentredText(const QString& text, const QColor& colour, const QFont& font);

    const std::vector<ImageItem>& images() const { return images_; }
    const std::vector<TextItem>& texts() const { return texts_; }

Q_SIGNALS:
    void sizeChanged(QSize size);
    void leftPressed(QPoint position);
    void leftDragged(QPoint position);
    void leftReleased(QPoint position);
    void leftDoubleClicked(QPoint position);
    // The wheel's turn in eighths of a degree (one notch is 120), at the pointer.
    void wheelTurned(QPoint position, int eighths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QColor background_;
    std::vector<ImageItem> images_;
    std::vector<TextItem> texts_;
};

}  // namespace sharpener
