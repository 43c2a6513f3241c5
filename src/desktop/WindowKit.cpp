/*
 * Places, maximises and settles top-level windows through Qt alone. The window pointers must not
 * be null.
 */
#include "desktop/WindowKit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "desktop/WorkArea.h"
#include "ui/PendingLayout.h"

namespace sharpener {

void placeWindow(QWidget* window, int x, int y, int width, int height) {
    window->resize(width, height);
    window->move(x, y);
}

void placeWindow(QWidget* window, const WorkArea& area) {
    placeWindow(window, area.x, area.y, area.width, area.height);
}

void placeWindowFarOffScreen(QWidget* window) {
    QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1 x 1 area at the origin stands in.
    const QRect virtualArea = screen != nullptr ? screen->virtualGeometry() : QRect(0, 0, 1, 1);
    const int right = virtualArea.x() + virtualArea.width();
    const int bottom = virtualArea.y() + virtualArea.height();
    // On a virtual desktop from 0 to 1920, x is 1920 - 32000 - 1 = -30081, far to the left.
    placeWindow(window, right - 32000 - 1, bottom - 32000 - 1, 1, 1);
}

bool isWindowMaximized(QWidget* window) { return (window->windowState() & Qt::WindowMaximized) != 0; }

void maximizeWindow(QWidget* window) {
    // Other state flags are kept.
    const Qt::WindowStates state = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen);
    window->setWindowState(state | Qt::WindowMaximized);
}

void processPendingEvents() {
    // Layout goes first, so events it posts are handled by the next call.
    flushPendingLayout();
    QCoreApplication::processEvents();
}

}  // namespace sharpener
