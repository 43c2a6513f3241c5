#pragma once
#include <QLabel>
#include <QPointer>
#include <string>

#include "editor/BoundVariable.h"

namespace sharpener {

// A slider's value label and how to write it; rewritten after every move and language switch.
struct SliderEntry {
    DoubleVariable* variable = nullptr;
    QPointer<QLabel> label;
    std::string format;  // text key holding "{value}"
};

}  // namespace sharpener
