#pragma once
#include <string_view>

// Windows constants under their own names. Never include this beside <windows.h>, whose macros
// carry the same names.

namespace sharpener {

// Normal (un-maximised) size of the main window, cut down to the work area.
inline constexpr int WINDOW_WIDTH = 1280;
inline constexpr int WINDOW_HEIGHT = 790;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;
inline constexpr int GA_ROOT = 2;
inline constexpr int MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr int MONITOR_DEFAULTTONEAREST = 2;
inline constexpr int GWLP_HWNDPARENT = -8;

inline constexpr int PROCESS_PER_MONITOR_DPI_AWARE = 2;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CXICON = 11;
inline constexpr int IMAGE_ICON = 1;
inline constexpr unsigned LR_LOADFROMFILE = 0x10;
inline constexpr unsigned WM_SETICON = 0x80;
inline constexpr int ICON_SMALL = 0;
inline constexpr int ICON_BIG = 1;

inline constexpr std::string_view KRV_APP_USER_MODEL_ID = "KRV.Sharpener.Application";

// Retries that bring the window into the window manager's maximised state, after the reveal.
inline constexpr int KRV_ZOOM_RETRY_DELAYS_MS[] = {50, 300, 1000, 2500};
// How much smaller than the work area a maximised window may be before it is maximised again.
inline constexpr int KRV_ZOOM_SIZE_TOLERANCE = 20;
// Re-applications of the native icon, counted from the first setting.
inline constexpr int KRV_ICON_RETRY_DELAYS_MS[] = {120, 400, 1000, 2500};

}  // namespace sharpener
