#include <QWidget>

#include "desktop/Win32NativeWindows.h"

namespace sharpener {

NativeHandle Win32NativeWindows::frameHandle(QWidget* window) {
    if (window == nullptr) return 0;
    // A Qt top-level's id is the window that carries title bar and border.
    return static_cast<NativeHandle>(window->window()->winId());
}

}  // namespace sharpener
