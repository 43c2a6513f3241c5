#pragma once
#include <QLabel>

namespace sharpener {

// A label whose text breaks into lines no wider than the wrap length, however wide its cell;
// QLabel's own guess would wrap short texts at half that width.
class WrapLabel : public QLabel {
    Q_OBJECT
public:
    WrapLabel(const QString& text, int wrapLength, QWidget* parent = nullptr);

    int wrapLength() const { return wrapLength_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    int wrapLength_;
};

}  // namespace sharpener
