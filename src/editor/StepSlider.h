#pragma once
#include <QSlider>
#include <functional>

#include "editor/BoundVariable.h"

namespace sharpener {

// A horizontal slider over a floating-point range in a fixed number of steps, bound to a
// variable. Moving it writes the variable and then calls the command; setting the variable only
// moves the handle.
class StepSlider : public QSlider {
    Q_OBJECT
public:
    StepSlider(double from, double to, int steps, QWidget* parent = nullptr);

    void bind(DoubleVariable* variable);
    void setCommand(std::function<void(double)> command);

    double valueAt(int position) const;
    int positionOf(double value) const;

private:
    void showValue(double value);
    void onMoved(int position);

    double from_;
    double to_;
    int steps_;
    DoubleVariable* variable_ = nullptr;
    int subscription_ = 0;
    std::function<void(double)> command_;
};

}  // namespace sharpener
