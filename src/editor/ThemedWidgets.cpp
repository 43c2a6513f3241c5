/*
 * Creates the editor's styled buttons, labels and frames, and connects them to text variables and
 * click actions. Each widget is created with the given parent, which then owns it, so callers keep
 * plain pointers. Placing a widget in a layout is left to the caller.
 */
#include "editor/ThemedWidgets.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "editor/DarkTheme.h"
#include "editor/WrapLabel.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "ui/CallbackGuard.h"

namespace sharpener {

QPushButton* makeButton(QWidget* parent, const std::string& text, int height, const QString& colour,
                        const QString& hover, const QFont& font, int cornerRadius) {
    auto* button = new QPushButton(QString::fromStdString(text), parent);
    button->setFont(font);
    button->setStyleSheet(buttonStyle(colour, hover, cornerRadius));
    button->setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a mouse click doesn't focus it. _start_sharpen relies on this to
    // tell a keyboard start from a click.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (height > 0) button->setFixedHeight(height);
    return button;
}

QLabel* makeLabel(QWidget* parent, const std::string& text, const QString& colour, const QFont& font,
                  int wrapLength, Qt::Alignment anchor) {
    QLabel* label = wrapLength > 0 ? new WrapLabel(QString::fromStdString(text), wrapLength, parent)
                                   : new QLabel(QString::fromStdString(text), parent);
    label->setFont(font);
    label->setStyleSheet(labelStyle(colour));
    label->setAlignment(anchor);
    // Without this QLabel guesses the format, and a text that looks like markup, such as a file
    // name with tags, would be rendered instead of shown literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame* makeFrame(QWidget* parent, const QString& name, const QString& colour, int cornerRadius,
                  int borderWidth, const QString& borderColour) {
    auto* frame = new QFrame(parent);
    // The same name goes to frameStyle, so the object name and the style must stay in agreement.
    frame->setObjectName(name);
    frame->setStyleSheet(frameStyle(name, colour, cornerRadius, borderWidth, borderColour));
    return frame;
}

QWidget* makeTransparentFrame(QWidget* parent, const QString& name) {
    // A plain QWidget without a style of its own, so the parent's background shows through.
    auto* frame = new QWidget(parent);
    frame->setObjectName(name);
    return frame;
}

void showVariable(QLabel* label, TextVariable& variable) {
    // Shows the current text at once; the subscription below handles later changes.
    setWidgetText(label, variable.get());
    QPointer<QLabel> target(label);
    // The variable outlives the label in the normal order of destruction; a gone label is skipped.
    variable.subscribe([target](const std::string& text) {
        if (target) setWidgetText(target, text);
    });
}

void onClick(QPushButton* button, std::function<void()> action) {
    // The button is also the context object, so the connection and the stored action end with it.
    QObject::connect(button, &QPushButton::clicked, button,
                     guarded([action = std::move(action)](bool) { action(); }));
}

}  // namespace sharpener
