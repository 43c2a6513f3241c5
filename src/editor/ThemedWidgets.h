#pragma once
#include <QFont>
#include <QString>
#include <functional>
#include <string>

#include "editor/BoundVariable.h"

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace sharpener {

// Corner radius of buttons the design gives none.
inline constexpr int DEFAULT_BUTTON_RADIUS = 6;

// A flat button of the given height (0: its natural one) that stretches to its cell's width.
QPushButton* makeButton(QWidget* parent, const std::string& text, int height, const QString& colour,
                        const QString& hover, const QFont& font, int cornerRadius = DEFAULT_BUTTON_RADIUS);

// A transparent label anchored west (or east) with the given colour; a positive wrap length
// breaks the text into lines at most that wide (place such a label against the west edge).
QLabel* makeLabel(QWidget* parent, const std::string& text, const QString& colour, const QFont& font,
                  int wrapLength = 0, Qt::Alignment anchor = Qt::AlignLeft | Qt::AlignVCenter);

// A frame painting only its own background, so its children keep theirs.
QFrame* makeFrame(QWidget* parent, const QString& name, const QString& colour, int cornerRadius = 0,
                  int borderWidth = 0, const QString& borderColour = {});
QWidget* makeTransparentFrame(QWidget* parent, const QString& name);

// The label shows the variable's text now and after every change.
void showVariable(QLabel* label, TextVariable& variable);

// Runs action through the callback guard whenever the button is clicked.
void onClick(QPushButton* button, std::function<void()> action);

}  // namespace sharpener
