/*
 * Passes each event through runGuarded(); when a handler throws, the error is reported and the
 * event counts as not handled.
 */
#include "ui/GuardedApplication.h"

#include "ui/CallbackGuard.h"

namespace sharpener {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace sharpener
