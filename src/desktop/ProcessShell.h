#pragma once

namespace sharpener {

class NativeWindows;

// Once per process, after the splash has closed and before the application window exists. Both do
// nothing on systems other than Windows and never fail.
void _enable_windows_dpi_awareness();
void _enable_windows_dpi_awareness(NativeWindows& native);
void _set_windows_app_id();
void _set_windows_app_id(NativeWindows& native);

}  // namespace sharpener
