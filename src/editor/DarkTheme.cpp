/*
 * Sets the application's style, palette and default font, and builds style sheet strings for
 * single kinds of widget. The builders keep no state: they fill numbered placeholders with theme
 * colours and the caller's values, and the caller applies the returned text. Fills of disabled
 * controls come from dimmedColour, so they fade by one rule. Where several rules match a widget
 * equally closely, the later one wins, so the order of rules inside a string matters.
 */
#include "editor/DarkTheme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStringList>
#include <QStyleFactory>

#include "ui/Fonts.h"

namespace sharpener {

void applyDarkTheme(QApplication& application) {
    // create returns null when the style is unavailable, and the current style then stays.
    // setStyle takes ownership of the new one.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) application.setStyle(fusion);
    QPalette palette;
    const QColor window(theme::WINDOW);
    const QColor text(theme::BUTTON_TEXT);
    const QColor disabledText(theme::DISABLED_TEXT);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor("#1d1e1e"));
    palette.setColor(QPalette::AlternateBase, QColor("#2b2b2b"));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(theme::ACCENT));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(theme::FAILURE_TEXT));
    palette.setColor(QPalette::Highlight, QColor(theme::ACCENT));
    palette.setColor(QPalette::HighlightedText, QColor(theme::WHITE));
    palette.setColor(QPalette::ToolTipBase, QColor("#2b2b2b"));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Link, QColor(theme::HIGHLIGHT));
    // setColor without a group writes the colour for all groups, disabled included. This loop must
    // therefore come after the calls above, or they would overwrite the disabled text colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    application.setPalette(palette);
    application.setFont(themeFont(DEFAULT_FONT_PIXELS));
}

// setPixelSize replaces whatever size uiFont chose, so just its other settings, such as family and
// weight, carry over. pixelSize must be above 0, as Qt ignores other values.
QFont themeFont(int pixelSize, bool bold) {
    QFont font = uiFont(10, bold);
    font.setPixelSize(pixelSize);
    return font;
}

QString dimmedColour(const QString& colour) {
    // Mixed into the sidebar's background: the hue stays recognisable, the fill plainly inactive.
    const QColor fill(colour);
    const QColor ground(theme::SIDEBAR);
    constexpr double kKeep = 0.35;
    // The cast truncates, so 0.5 is added to round. A channel of 200 over a ground of 40 gives 70
    // + 26 + 0.5, cut to 96.
    const auto mix = [&](int a, int b) { return static_cast<int>(a * kKeep + b * (1.0 - kKeep) + 0.5); };
    return QColor(mix(fill.red(), ground.red()), mix(fill.green(), ground.green()),
                  mix(fill.blue(), ground.blue()))
        .name();
}

// Each arg call fills the lowest placeholders still open: the first takes %1 to %3, the radius %4,
// the last %5 to %7. Reordering the calls would put colours in the wrong rules. The focus rule
// follows hover and pressed so that its border survives them, and the disabled rule comes last to
// override them all.
QString buttonStyle(const QString& colour, const QString& hover, int cornerRadius) {
    // The border always takes its room, so that the focus mark does not move the text.
    return QString(
               "QPushButton { background-color: %1; color: %3; border: 2px solid %1; border-radius: %4px;"
               " padding: 0px 8px; }"
               "QPushButton:hover { background-color: %2; border-color: %2; }"
               "QPushButton:pressed { background-color: %2; border-color: %2; }"
               "QPushButton:focus { border-color: %6; color: %3; }"
               "QPushButton:disabled { background-color: %7; border-color: %7; color: %5; }")
        .arg(colour, hover, theme::BUTTON_TEXT)
        .arg(cornerRadius)
        .arg(theme::DISABLED_TEXT, theme::FOCUS, dimmedColour(colour));
}

QString labelStyle(const QString& textColour) {
    return QString("QLabel { color: %1; background: transparent; }").arg(textColour);
}

// The widget's object name must equal objectName, or the selector matches nothing.
// frameStyle("card", "#222222", 6) returns "#card { background-color: #222222; border-radius: 6px;
// border: none; }". borderColour is used just when borderWidth is above 0.
QString frameStyle(const QString& objectName, const QString& colour, int cornerRadius, int borderWidth,
                   const QString& borderColour) {
    QString style =
        QString("#%1 { background-color: %2; border-radius: %3px;").arg(objectName, colour).arg(cornerRadius);
    if (borderWidth > 0) {
        style += QString(" border: %1px solid %2;").arg(borderWidth).arg(borderColour);
    } else {
        style += " border: none;";
    }
    return style + " }";
}

// Rounded corners depend on a dynamic property named segment, set to "first" or "last" on the
// button; if it changes after the style was applied, the widget has to be polished again. The
// checked rule follows the hover rule and would hide its fill, so a checked button has its own
// hover rule. Likewise checked:disabled is more specific than disabled alone and gives the chosen
// segment a different faded fill.
QString segmentedButtonStyle() {
    // Two checkable buttons drawn as one control: the outer corners rounded, the chosen one blue.
    return QString(
               "QPushButton { background-color: %1; color: %2; border: 2px solid %1; padding: 4px 8px;"
               " min-height: 20px; }"
               "QPushButton:hover { background-color: #696969; border-color: #696969; }"
               "QPushButton:checked { background-color: %3; border-color: %1; }"
               "QPushButton:checked:hover { background-color: %4; }"
               "QPushButton:focus { border-color: %6; color: %2; }"
               "QPushButton:disabled { background-color: %7; border-color: %7; color: %5; }"
               "QPushButton:checked:disabled { background-color: %8; border-color: %7; }"
               "QPushButton[segment=\"first\"] { border-top-left-radius: 6px;"
               " border-bottom-left-radius: 6px; }"
               "QPushButton[segment=\"last\"] { border-top-right-radius: 6px;"
               " border-bottom-right-radius: 6px; }")
        .arg(theme::TROUGH, theme::BUTTON_TEXT, theme::ACCENT, theme::ACCENT_HOVER, theme::DISABLED_TEXT,
             theme::FOCUS, dimmedColour(theme::TROUGH), dimmedColour(theme::ACCENT));
}

// The handle is 16 pixels high on a 4 pixel groove; the margin of -6 above and below lets it
// overhang evenly (4 + 6 + 6 = 16), and radius 8 makes it a circle. Change these numbers together.
// The transparent border reserves the room that the focus border takes.
QString sliderStyle() {
    return QString(
               "QSlider { background: transparent; min-height: 18px; border: 2px solid transparent;"
               " border-radius: 6px; }"
               "QSlider:focus { border-color: %4; }"
               "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
               "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: #aab0b5; }"
               "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -6px 0;"
               " border-radius: 8px; background: %2; }"
               "QSlider::handle:horizontal:hover { background: %3; }"
               "QSlider::sub-page:horizontal:disabled { background: #5c6066; }"
               "QSlider::groove:horizontal:disabled { background: %5; }"
               "QSlider::handle:horizontal:disabled { background: %6; }")
        .arg(theme::TROUGH, theme::ACCENT, theme::ACCENT_HOVER, theme::FOCUS, dimmedColour(theme::TROUGH),
             dimmedColour(theme::ACCENT));
}

// The scroll area paints through its viewport and the content widget inside it, so the second rule
// colours the widgets two levels down, while deeper ones keep their own look. The handle shows 10
// of the bar's 16 pixels, after 3 of margin on either side. Zero-height line controls remove the
// arrow buttons.
QString scrollAreaStyle(const QString& objectName, const QString& colour, const QString& handle,
                        const QString& handleHover) {
    return QString(
               "#%1 { background-color: %2; border: none; }"
               "#%1 > QWidget > QWidget { background-color: %2; }"
               "#%1 QScrollBar:vertical { background: %2; width: 16px; margin: 0px; border: none; }"
               "#%1 QScrollBar::handle:vertical { background: %3; border-radius: 6px; min-height: 24px;"
               " margin: 2px 3px; }"
               "#%1 QScrollBar::handle:vertical:hover { background: %4; }"
               "#%1 QScrollBar::add-line:vertical, #%1 QScrollBar::sub-line:vertical { height: 0px; }"
               "#%1 QScrollBar::add-page:vertical, #%1 QScrollBar::sub-page:vertical"
               " { background: none; }")
        .arg(objectName, colour, handle, handleHover);
}

// The chunk is painted separately from the bar, so it gets the same radius; otherwise its square
// corners would show over the rounded ones.
QString progressBarStyle(const QString& barColour, int cornerRadius) {
    return QString(
               "QProgressBar { background-color: %1; border: none; border-radius: %3px; }"
               "QProgressBar::chunk { background-color: %2; border-radius: %3px; }")
        .arg(theme::TROUGH, barColour)
        .arg(cornerRadius);
}

// The focus rule repeats the hover fill, so keyboard focus looks like hovering plus a border.
QString flagButtonStyle(const QString& textColour) {
    return QString(
               "QPushButton { background: transparent; border: none; border-radius: 0px; color: %1;"
               " padding: 0px; }"
               "QPushButton:hover { background-color: #20252f; }"
               "QPushButton:focus { background-color: #20252f; border: 1px solid %2; }")
        .arg(textColour, theme::FOCUS);
}

}  // namespace sharpener
