#pragma once
#include <filesystem>
#include <functional>
#include <vector>

#include "desktop/NativeWindows.h"

class QWidget;

namespace sharpener {

// Every icon handle loaded for a window, kept for the life of the process because the windows go
// on using them. Touched on the UI thread only.
extern std::vector<NativeHandle> NATIVE_ICON_HANDLES;

// Folders that may hold the icon file, in the order they are tried: the program folder, then the
// current working directory. The program ships as plain files, so there is no unpack folder.
std::vector<std::filesystem::path> _icon_candidates();

// The first candidate that is an existing regular file, else the first candidate.
std::filesystem::path _icon_path();
std::filesystem::path _icon_path(const std::vector<std::filesystem::path>& candidates);

using IconPathSource = std::function<std::filesystem::path()>;

// Small then large native icon on the window's top-level window; true when at least one was sent.
bool _set_native_window_icon(QWidget* window, const std::filesystem::path& icon_path);
bool _set_native_window_icon(NativeWindows& native, QWidget* window, const std::filesystem::path& icon_path);

// Toolkit icon (default for later windows too) and native icons; true when either was set. On
// systems without the native calls only the toolkit icon is set, and the result is true.
bool _apply_windows_program_icon(QWidget* window);
bool _apply_windows_program_icon(NativeWindows& native, QWidget* window, const IconPathSource& icon_path);

// Applies the icon now and, on Windows, repeats the native step 120, 400, 1000 and 2500 ms later
// while the window exists, because Windows may replace the icon while the window settles.
void _schedule_windows_program_icon(QWidget* window);
void _schedule_windows_program_icon(NativeWindows& native, QWidget* window, IconPathSource icon_path);

}  // namespace sharpener
