#pragma once

class QWidget;

namespace sharpener {

struct WorkArea;

// What the widget kit does for a top-level window during the reveal, in one place.

// Outer frame at (x, y), client area w x h, like a "wxh+x+y" geometry.
void placeWindow(QWidget* window, int x, int y, int width, int height);
void placeWindow(QWidget* window, const WorkArea& area);

// 1 x 1 pixel with its right and bottom edges 32,000 pixels beyond the screen's: outside every
// monitor.
void placeWindowFarOffScreen(QWidget* window);

bool isWindowMaximized(QWidget* window);
// Maximised through the toolkit, leaving a minimised or full-screen state.
void maximizeWindow(QWidget* window);

// Everything pending, timers and idle requests included.
void processPendingEvents();

}  // namespace sharpener
