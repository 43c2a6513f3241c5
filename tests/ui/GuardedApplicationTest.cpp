/*
 * Checks that an exception thrown in a widget's event handler is reported and does not stop later
 * events. It needs a main that has already created a GuardedApplication, which the first assertion
 * confirms.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/CallbackGuard.h"
#include "ui/GuardedApplication.h"

namespace sharpener {
namespace {

// An event handler that raises on the first custom event it gets.
class FailingWidget : public QWidget {
public:
    int handled = 0;

protected:
    // Only the first custom event throws; the count goes up beforehand, so the second one
    // succeeds.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QWidget::event(event);
        if (++handled == 1) throw std::runtime_error("paint failed");
        return true;
    }
};

TEST(GuardedApplication, ErrorInAnEventHandlerReachesTheHandlerAndTheLoopGoesOn) {
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    std::vector<std::string> reported;
    setCallbackErrorHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    });
    FailingWidget widget;
    QEvent first(QEvent::User);
    // Sent events stay owned by the caller, hence the stack object; posted ones belong to Qt and
    // need the heap.
    EXPECT_FALSE(QCoreApplication::sendEvent(&widget, &first));
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&widget, QEvent::User);
    // The handler refers to a local vector, so it is removed before that goes away.
    setCallbackErrorHandler(nullptr);
    EXPECT_EQ(reported, std::vector<std::string>{"paint failed"});
    EXPECT_EQ(widget.handled, 2);
}

}  // namespace
}  // namespace sharpener
