#pragma once
#include <QFrame>
#include <QPointer>

namespace sharpener {

// A frame that keeps one child pinned near its top-right corner, above its laid-out content.
class HeaderFrame : public QFrame {
    Q_OBJECT
public:
    explicit HeaderFrame(QWidget* parent = nullptr);

    // The overlay's right edge stays rightOffset pixels left of the frame's, its top at top.
    void pinTopRight(QWidget* overlay, int rightOffset, int top);
    void placeOverlay();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> overlay_;
    int rightOffset_ = 0;
    int top_ = 0;
};

}  // namespace sharpener
