#pragma once
#include <QString>

namespace sharpener::theme {

// The colours that more than one window part uses: the root window, the editor, the splash and
// the failure screen all take them from here.
inline const QString WINDOW = "#0b0d12";
inline const QString SIDEBAR = "#11141b";
// The header, the canvas and the splash.
inline const QString SURFACE = "#0f1218";
inline const QString CARD_BORDER = "#262c38";
inline const QString BRIGHT_TEXT = "#f4f7fb";
inline const QString WHITE = "#ffffff";
inline const QString FAILURE_TEXT = "#ff6b6b";
// Progress texts, the canvas's focus frame, links.
inline const QString HIGHLIGHT = "#9faeff";
inline const QString ACCENT = "#1f6aa5";
inline const QString ACCENT_HOVER = "#144870";
// Buttons that go forward (open, sharpen) and the progress bars.
inline const QString ACTION = "#1d9b67";
inline const QString ACTION_HOVER = "#168057";
// Buttons that leave (back to the menu, close the program).
inline const QString DANGER = "#c42b1c";
inline const QString DANGER_HOVER = "#a82318";
inline const QString QUIET = "#303644";
inline const QString QUIET_HOVER = "#3a4150";
inline const QString BUTTON_TEXT = "#dce4ee";
inline const QString DISABLED_TEXT = "#8a9099";
inline const QString TROUGH = "#4a4d50";
// The ring around the control that has the keyboard focus.
inline const QString FOCUS = BRIGHT_TEXT;

}  // namespace sharpener::theme
