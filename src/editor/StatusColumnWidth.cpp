/*
 * Adjusts the minimum width of the header's progress column whenever the work area is resized. The
 * constructor starts at the floor width and installs an event filter; each Resize event then leads
 * to update(), which applies the result of widthFor().
 */
#include "editor/StatusColumnWidth.h"

#include <QEvent>
#include <QGridLayout>
#include <QWidget>
#include <algorithm>

namespace sharpener {

namespace {
// The header's side paddings (28 each) and the status area's left padding (24).
constexpr int kHeaderPadding = 2 * 28 + 24;
}  // namespace

StatusColumnWidth::StatusColumnWidth(QWidget* area, QGridLayout* header, QWidget* title)
    : QObject(area), area_(area), header_(header), title_(title) {
    header_->setColumnMinimumWidth(1, FLOOR_WIDTH);
    area->installEventFilter(this);
}

int StatusColumnWidth::widthFor(int areaWidth, int titleWidth) {
    // With a 300-pixel title, an area of 1024 gives 1024 - 80 - 300 = 644; an area of 1300 gives
    // 920, cut to 650; one of 500 gives 120, raised to 240.
    return std::clamp(areaWidth - kHeaderPadding - titleWidth, FLOOR_WIDTH, FULL_WIDTH);
}

bool StatusColumnWidth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize) update();
    // Returning false lets the area process its own resize as well.
    return false;
}

void StatusColumnWidth::update() {
    if (!area_ || !title_) return;
    const int width = widthFor(area_->width(), title_->sizeHint().width());
    if (header_->columnMinimumWidth(1) != width) header_->setColumnMinimumWidth(1, width);
}

}  // namespace sharpener
