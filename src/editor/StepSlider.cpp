/*
 * Maps a range of doubles onto the integer positions of a QSlider and keeps a bound variable in
 * step with the handle. A user's move goes through onMoved() to the variable and then the command.
 * A change of the variable comes back through its subscription to showValue(), which moves the
 * handle silently.
 */
#include "editor/StepSlider.h"

#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "editor/DarkTheme.h"
#include "ui/CallbackGuard.h"

namespace sharpener {

StepSlider::StepSlider(double from, double to, int steps, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), from_(from), to_(to), steps_(std::max(1, steps)) {
    setRange(0, steps_);
    setSingleStep(1);
    setPageStep(std::max(1, steps_ / 10));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(sliderStyle());
    connect(this, &QSlider::valueChanged, this, guarded([this](int position) { onMoved(position); }));
}

void StepSlider::bind(DoubleVariable* variable) {
    // Rebinding drops the old subscription first; otherwise the previous variable would go on
    // moving this handle.
    if (variable_ != nullptr) variable_->unsubscribe(subscription_);
    variable_ = variable;
    if (variable_ == nullptr) return;
    QPointer<StepSlider> self(this);
    subscription_ = variable_->subscribe([self](double value) {
        if (self) self->showValue(value);
    });
    showValue(variable_->get());
}

void StepSlider::setCommand(std::function<void(double)> command) { command_ = std::move(command); }

double StepSlider::valueAt(int position) const {
    return from_ + (to_ - from_) * static_cast<double>(position) / steps_;
}

int StepSlider::positionOf(double value) const {
    // An empty range would divide by zero below.
    if (to_ == from_) return 0;
    // From 0 to 100 in 100 steps, 70.4 gives position 70, and 130 is clamped to 100.
    const double position = std::nearbyint((value - from_) / (to_ - from_) * steps_);
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(steps_)));
}

void StepSlider::showValue(double value) {
    // Without the blocker, setValue would emit valueChanged, and onMoved() would write the rounded
    // value back and run the command.
    const QSignalBlocker blocker(this);
    setValue(positionOf(value));
}

void StepSlider::onMoved(int position) {
    const double value = valueAt(position);
    if (variable_ != nullptr) variable_->set(value);
    if (command_) command_(value);
}

}  // namespace sharpener
