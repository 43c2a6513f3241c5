/*
 * Makes the wrap length the upper bound of the label's width and measures its height at that
 * width.
 */
#include "editor/WrapLabel.h"

#include <algorithm>

namespace sharpener {

WrapLabel::WrapLabel(const QString& text, int wrapLength, QWidget* parent)
    : QLabel(text, parent), wrapLength_(wrapLength) {
    setWordWrap(true);
    setMaximumWidth(wrapLength_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize WrapLabel::sizeHint() const { return {wrapLength_, heightForWidth(wrapLength_)}; }

QSize WrapLabel::minimumSizeHint() const {
    const QSize base = QLabel::minimumSizeHint();
    return {std::min(base.width(), wrapLength_), base.height()};
}

int WrapLabel::heightForWidth(int width) const {
    // With a wrap length of 300, a cell 500 wide still needs the height for 300.
    return QLabel::heightForWidth(std::min(width, wrapLength_));
}

}  // namespace sharpener
