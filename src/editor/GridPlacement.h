#pragma once
#include <Qt>

class QBoxLayout;
class QGridLayout;
class QWidget;

namespace sharpener {

// Space around a widget inside its grid cell, in pixels.
struct Padding {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Horizontal and vertical pairs: padding(20, 3, 10) is 20 on both sides, 3 above, 10 below.
constexpr Padding padding(int horizontal, int vertical) {
    return {horizontal, horizontal, vertical, vertical};
}
constexpr Padding padding(int horizontal, int top, int bottom) {
    return {horizontal, horizontal, top, bottom};
}
constexpr Padding padding(int left, int right, int top, int bottom) { return {left, right, top, bottom}; }

// How a widget sits in its cell: at its natural size against an edge, or stretched.
enum class Sticky {
    Centre,
    West,
    East,
    Stretch,     // fills the cell horizontally
    TopStretch,  // fills horizontally, attached to the top
    Fill,        // fills the cell in both directions
};

// Puts the widget into a padded box in the grid cell and returns that box.
QBoxLayout* placeInGrid(QGridLayout* grid, QWidget* widget, int row, int column, Padding pad, Sticky sticky,
                        int rowSpan = 1, int columnSpan = 1);

// A grid without margins or spacing, so that paddings alone set the distances.
QGridLayout* plainGrid(QWidget* owner);

}  // namespace sharpener
