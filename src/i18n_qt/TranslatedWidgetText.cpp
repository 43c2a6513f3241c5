/*
 * Sets a widget's text or placeholder after passing it through the lookup of the application that
 * the widget belongs to. Both setters get the shown text from _translate_widget_value, then call
 * the setter of the widget's own class or fall back to a declared Qt property. The lookup follows
 * the widget's parents at each call, so a widget needs its parent before its text is set.
 */
#include "i18n_qt/TranslatedWidgetText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include "i18n/LanguageHost.h"
#include "i18n_qt/ApplicationLookup.h"
#include "i18n_qt/TranslationHooks.h"

namespace sharpener {
namespace {

// Labels, buttons, check boxes, switches and radio buttons (all QAbstractButton) and entry fields.
bool isTranslatedKind(const QWidget* widget) {
    return dynamic_cast<const QLabel*>(widget) != nullptr ||
           dynamic_cast<const QAbstractButton*>(widget) != nullptr ||
           dynamic_cast<const QLineEdit*>(widget) != nullptr;
}

QString qtext(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only an existing property: setProperty would otherwise add a dynamic one nobody reads.
void setDeclaredProperty(QWidget* widget, const char* name, const QString& value) {
    // indexOfProperty also finds inherited properties; a QGroupBox, which has a "title" but no
    // "text", is left untouched.
    if (widget->metaObject()->indexOfProperty(name) >= 0) widget->setProperty(name, value);
}

}  // namespace

std::string _translate_widget_value(const QWidget* widget, std::string_view text) {
    if (!widgetTranslationInstalled() || widget == nullptr || !isTranslatedKind(widget))
        return std::string(text);
    const LanguageHost* app = _application_from_parent(static_cast<const QObject*>(widget));
    return app != nullptr ? app->_tr(text) : std::string(text);
}

void setWidgetText(QWidget* widget, const std::string& text) {
    if (widget == nullptr) return;
    const QString shown = qtext(_translate_widget_value(widget, text));
    if (auto* label = dynamic_cast<QLabel*>(widget)) {
        label->setText(shown);
    } else if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
    } else if (auto* entry = dynamic_cast<QLineEdit*>(widget)) {
        entry->setText(shown);
    } else {
        // Widgets that get here are no translated kind, so shown still equals the text passed in.
        setDeclaredProperty(widget, "text", shown);
    }
}

void setWidgetPlaceholder(QWidget* widget, const std::string& text) {
    if (widget == nullptr) return;
    const QString shown = qtext(_translate_widget_value(widget, text));
    if (auto* entry = dynamic_cast<QLineEdit*>(widget)) {
        entry->setPlaceholderText(shown);
    } else {
        // Labels and buttons land here as well, and without a declared placeholderText property
        // nothing happens.
        setDeclaredProperty(widget, "placeholderText", shown);
    }
}

}  // namespace sharpener
