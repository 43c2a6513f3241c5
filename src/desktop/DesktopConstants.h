#pragma once
#include <string_view>

// Windows constants with their values, named in our own style (kSwHide for SW_HIDE), so that
// the macros of <windows.h> never collide with them.

namespace sharpener {

// Normal (un-maximised) size of the main window, cut down to the work area.
inline constexpr int WINDOW_WIDTH = 1280;
inline constexpr int WINDOW_HEIGHT = 790;

inline constexpr int kSwHide = 0;
inline constexpr int kSwMaximize = 3;
inline constexpr int kSwShow = 5;
inline constexpr int kSwRestore = 9;
inline constexpr int kGaRoot = 2;
inline constexpr int kMonitorDefaultToPrimary = 1;
inline constexpr int kMonitorDefaultToNearest = 2;
inline constexpr int kGwlpHwndParent = -8;

inline constexpr int kProcessPerMonitorDpiAware = 2;
inline constexpr int kSmCxSmIcon = 49;
inline constexpr int kSmCxIcon = 11;
inline constexpr int kImageIcon = 1;
inline constexpr unsigned kLrLoadFromFile = 0x10;
inline constexpr unsigned kWmSetIcon = 0x80;
inline constexpr int kIconSmall = 0;
inline constexpr int kIconBig = 1;

inline constexpr std::string_view KRV_APP_USER_MODEL_ID = "KRV.Sharpener.Application";

// Retries that bring the window into the window manager's maximised state, after the reveal.
inline constexpr int KRV_ZOOM_RETRY_DELAYS_MS[] = {50, 300, 1000, 2500};
// How much smaller than the work area a maximised window may be before it is maximised again.
inline constexpr int KRV_ZOOM_SIZE_TOLERANCE = 20;
// Re-applications of the native icon, counted from the first setting.
inline constexpr int KRV_ICON_RETRY_DELAYS_MS[] = {120, 400, 1000, 2500};

}  // namespace sharpener
