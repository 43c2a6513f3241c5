/*
 * Answers for a system with no native window layer: queries give false, 0 or nullopt, and setters
 * do nothing. Callers that ask isWindowsSystem() first, such as the DPI and work area code, stop
 * there and use their own fallback.
 */
#pragma once
#include "desktop/NativeWindows.h"

namespace sharpener {

// For systems without the Windows calls: says so, and every call is a harmless nothing.
class NoOpNativeWindows : public NativeWindows {
public:
    bool isWindowsSystem() const override { return false; }
    // Zero means no window: _set_native_window_icon returns false on it before it loads or sends
    // an icon.
    NativeHandle frameHandle(QWidget*) override { return 0; }
    bool isWindow(NativeHandle) override { return false; }
    bool isZoomed(NativeHandle) override { return false; }
    bool isIconic(NativeHandle) override { return false; }
    bool showWindow(NativeHandle, int) override { return false; }
    std::optional<NativeRect> getWindowRect(NativeHandle) override { return std::nullopt; }
    NativeHandle getAncestor(NativeHandle, int) override { return 0; }
    NativeHandle monitorFromWindow(NativeHandle, int) override { return 0; }
    std::optional<NativeRect> getMonitorWorkArea(NativeHandle) override { return std::nullopt; }
    std::optional<NativeRect> getMonitorBounds(NativeHandle) override { return std::nullopt; }
    // 1.0 and not 0, because callers divide by the scale: 800 / 1.0 leaves 800 pixels as they are.
    double getMonitorScale(NativeHandle) override { return 1.0; }
    void setWindowLongPtr(NativeHandle, int, NativeHandle) override {}
    void setProcessDpiAwareness(int) override {}
    void setProcessDPIAware() override {}
    void setCurrentProcessExplicitAppUserModelID(const std::string&) override {}
    int getSystemMetrics(int) override { return 0; }
    NativeHandle loadImage(const std::filesystem::path&, int, int, int, unsigned) override { return 0; }
    std::intptr_t sendMessage(NativeHandle, unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
};

}  // namespace sharpener
