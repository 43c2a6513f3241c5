#pragma once
#include "desktop/NativeWindows.h"

namespace sharpener {

// The real calls, for Windows builds only. Libraries that older systems may lack (shcore) and
// entry points outside the import libraries are looked up at call time.
class Win32NativeWindows : public NativeWindows {
public:
    bool isWindowsSystem() const override { return true; }
    bool isWindow(NativeHandle window) override;
    bool isZoomed(NativeHandle window) override;
    bool isIconic(NativeHandle window) override;
    bool showWindow(NativeHandle window, int command) override;
    std::optional<NativeRect> getWindowRect(NativeHandle window) override;
    NativeHandle getAncestor(NativeHandle window, int flags) override;
    NativeHandle monitorFromWindow(NativeHandle window, int flags) override;
    std::optional<NativeRect> getMonitorWorkArea(NativeHandle monitor) override;
    std::optional<NativeRect> getMonitorBounds(NativeHandle monitor) override;
    double getMonitorScale(NativeHandle monitor) override;
    void setWindowLongPtr(NativeHandle window, int index, NativeHandle value) override;
    void setProcessDpiAwareness(int awareness) override;
    void setProcessDPIAware() override;
    void setCurrentProcessExplicitAppUserModelID(const std::string& id) override;
    int getSystemMetrics(int index) override;
    NativeHandle loadImage(const std::filesystem::path& file, int type, int width, int height,
                           unsigned flags) override;
    std::intptr_t sendMessage(NativeHandle window, unsigned message, std::uintptr_t wparam,
                              std::intptr_t lparam) override;
    // The one call that needs Qt, in Win32FrameHandle.cpp: the rest builds without the toolkit.
    NativeHandle frameHandle(QWidget* window) override;
};

}  // namespace sharpener
