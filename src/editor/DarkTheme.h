#pragma once
#include <QFont>
#include <QString>

#include "ui/ThemeColours.h"

class QApplication;

namespace sharpener {

// The dark appearance with the blue accent (colours in ui/ThemeColours.h), applied through the
// style sheets below.

// Fusion style and a dark palette for the whole application.
void applyDarkTheme(QApplication& application);

// The design's font sizes are pixel sizes; the family falls back to the system's sans-serif.
QFont themeFont(int pixelSize, bool bold = false);
// Size of widgets that the design gives no font (segmented buttons, slider texts).
inline constexpr int DEFAULT_FONT_PIXELS = 13;

// colour faded into the sidebar's background: the fill of a disabled control.
QString dimmedColour(const QString& colour);
QString buttonStyle(const QString& colour, const QString& hover, int cornerRadius);
QString labelStyle(const QString& textColour);
// Style for the frame with this object name only, so that children keep their own look.
QString frameStyle(const QString& objectName, const QString& colour, int cornerRadius = 0,
                   int borderWidth = 0, const QString& borderColour = {});
QString segmentedButtonStyle();
QString sliderStyle();
QString scrollAreaStyle(const QString& objectName, const QString& colour, const QString& handle,
                        const QString& handleHover);
QString progressBarStyle(const QString& barColour, int cornerRadius);
QString flagButtonStyle(const QString& textColour);

}  // namespace sharpener
