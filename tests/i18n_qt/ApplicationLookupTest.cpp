/*
 * Checks the search that leads from any QObject up its chain of parents to the LanguageHost above
 * it, or to null if there is none.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QWidget>

#include "i18n/LanguageHost.h"
#include "i18n_qt/ApplicationLookup.h"

namespace sharpener {
namespace {

// Being both widget and host, it can own the widgets below and be found as their application.
class FakeApplication : public QWidget, public LanguageHost {
public:
    FakeApplication() : LanguageHost("ES") {}
};

TEST(ApplicationFromParent, WalksUpToTheApplicationObject) {
    FakeApplication app;
    auto* frame = new QWidget(&app);
    auto* button = new QWidget(frame);
    auto* dialog = new QWidget(&app, Qt::Dialog);  // a top-level window owned by the application
    auto* helper = new QObject(button);

    // The search starts with the object itself, not with its parent.
    EXPECT_EQ(_application_from_parent(&app), &app);
    EXPECT_EQ(_application_from_parent(button), &app);
    EXPECT_EQ(_application_from_parent(dialog), &app);
    EXPECT_EQ(_application_from_parent(helper), &app);
    // A const start object gives a const host.
    const QObject* constButton = button;
    const LanguageHost* found = _application_from_parent(constButton);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->current_language, "ES");
}

TEST(ApplicationFromParent, GivesNothingOutsideAnApplication) {
    QWidget orphan;
    auto* child = new QWidget(&orphan);
    // Has neither a parent nor a host part of its own.
    QObject plain;
    EXPECT_EQ(_application_from_parent(child), nullptr);
    EXPECT_EQ(_application_from_parent(&plain), nullptr);
    EXPECT_EQ(_application_from_parent(static_cast<QObject*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace sharpener
