#pragma once
#include <QObject>
#include <QPointer>

class QGridLayout;
class QWidget;

namespace sharpener {

// Keeps the progress column of the work area at its full 650 pixels where the window has room,
// and lets it give way down to a smaller floor on small screens, so that the window never needs
// more width than a 1024-pixel work area offers.
class StatusColumnWidth : public QObject {
public:
    static constexpr int FULL_WIDTH = 650;
    static constexpr int FLOOR_WIDTH = 240;

    // `area` is the work area frame, `header` its header grid (column 0 the title, column 1 the
    // progress column) and `title` the title label.
    StatusColumnWidth(QWidget* area, QGridLayout* header, QWidget* title);

    // The column's minimum for a work area `areaWidth` wide whose title wants `titleWidth`.
    static int widthFor(int areaWidth, int titleWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPointer<QWidget> area_;
    QGridLayout* header_;
    QPointer<QWidget> title_;
};

}  // namespace sharpener
