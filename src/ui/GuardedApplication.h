#pragma once
#include <QApplication>

namespace sharpener {

// The application object of the toolkit, with every event delivery run through the callback
// guard: an error escaping an event handler (paint, resize, mouse, close, ...) reaches the
// callback error handler instead of Qt, and the event loop goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace sharpener
