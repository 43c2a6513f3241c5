/*
 * Checks that texts set through setWidgetText and setWidgetPlaceholder are looked up in the
 * catalog of the application that owns the widget. The fixture provides such an application with
 * one key in German and Italian, installs the hooks and creates a parent frame. Widgets outside an
 * application, and kinds that are not covered, must get the text unchanged.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <functional>

#include "i18n/CatalogTestSupport.h"
#include "i18n/LanguageHost.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "i18n_qt/TranslationHooks.h"

namespace sharpener {
namespace {

class App : public QWidget, public LanguageHost {
public:
    App() : LanguageHost("DE") {}
};

class TranslatedWidgetText : public test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
        for (auto& [code, catalog] : LANGUAGE_CATALOGS) {
            if (code == "DE") catalog.set("help", "Hilfe");
            if (code == "IT") catalog.set("help", "Aiuto");
        }
        _install_widget_translation_hooks();
        // Installing again must do no harm; the tests run after both calls.
        _install_widget_translation_hooks();
        frame = new QWidget(&app);
    }

    // Owns frame and, through it, the widgets the tests create, which are deleted along with it.
    App app;
    QWidget* frame = nullptr;
};

QString shownText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    // The common base class covers push buttons, check boxes and radio buttons.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* entry = qobject_cast<QLineEdit*>(widget)) return entry->text();
    return {};
}

TEST_F(TranslatedWidgetText, TheSixKindsShowTheCurrentCatalogsText) {
    const std::vector<std::pair<const char*, std::function<QWidget*(QWidget*)>>> kinds{
        {"label", [](QWidget* p) { return new QLabel("x", p); }},
        {"button", [](QWidget* p) { return new QPushButton("x", p); }},
        {"check box / switch", [](QWidget* p) { return new QCheckBox("x", p); }},
        {"radio button", [](QWidget* p) { return new QRadioButton("x", p); }},
        {"entry field", [](QWidget* p) { return new QLineEdit("x", p); }},
    };
    EXPECT_TRUE(widgetTranslationInstalled());
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        // Each kind starts with the text "x", so the first check cannot pass unless the text was
        // really set.
        QWidget* widget = make(frame);
        setWidgetText(widget, "help");
        EXPECT_EQ(shownText(widget), "Hilfe");
        setWidgetText(widget, "no key here");
        EXPECT_EQ(shownText(widget), "no key here");
        // The language is read when a text is set, so the next call must already use Italian.
        app.current_language = "IT";
        setWidgetText(widget, "help");
        EXPECT_EQ(shownText(widget), "Aiuto");
        // The application is shared by all rounds of the loop; the next kind expects German again.
        app.current_language = "DE";
    }
}

TEST_F(TranslatedWidgetText, EntryFieldPlaceholderIsTranslatedToo) {
    auto* entry = new QLineEdit(frame);
    setWidgetPlaceholder(entry, "help");
    EXPECT_EQ(entry->placeholderText(), "Hilfe");
    EXPECT_EQ(entry->text(), "");
}

TEST_F(TranslatedWidgetText, WidgetsOutsideAnApplicationAndOtherKindsPassUnchanged) {
    QWidget otherWindow;
    auto* label = new QLabel(&otherWindow);
    setWidgetText(label, "help");
    EXPECT_EQ(label->text(), "help");

    // Lies inside the application, so it is the kind of widget that keeps the placeholder
    // untranslated.
    auto* textBox = new QTextEdit(frame);
    setWidgetPlaceholder(textBox, "help");
    EXPECT_EQ(textBox->placeholderText(), "help");

    auto* slider = new QSlider(frame);
    setWidgetText(slider, "help");  // no text to set; must not add one
    // Qt would create a dynamic property if a value were set under an unknown name, and this would
    // reveal it.
    EXPECT_FALSE(slider->property("text").isValid());

    // A null widget must be accepted without a crash; there is nothing to compare afterwards.
    setWidgetText(nullptr, "help");
    setWidgetPlaceholder(nullptr, "help");
}

}  // namespace
}  // namespace sharpener
