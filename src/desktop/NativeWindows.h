#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace sharpener {

// Native window, monitor and icon handles travel as plain integers, like the host's --owner-hwnd.
using NativeHandle = std::int64_t;

// A native rectangle in virtual-screen pixels, right and bottom exclusive.
struct NativeRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

// Every Windows call the desktop integration makes. A call that cannot be made at all (library or
// entry point missing, a system that has no such call) throws; the callers treat each call as best
// effort. Named after the Windows functions, lower-cased so that the <windows.h> macros of the
// same names do not rewrite them.
class NativeWindows {
public:
    virtual ~NativeWindows() = default;

    virtual bool isWindowsSystem() const = 0;

    // The native handle the toolkit reports for a window's outer frame; 0 when there is none.
    virtual NativeHandle frameHandle(QWidget* window) = 0;

    virtual bool isWindow(NativeHandle window) = 0;
    virtual bool isZoomed(NativeHandle window) = 0;
    virtual bool isIconic(NativeHandle window) = 0;
    virtual bool showWindow(NativeHandle window, int command) = 0;
    virtual std::optional<NativeRect> getWindowRect(NativeHandle window) = 0;
    virtual NativeHandle getAncestor(NativeHandle window, int flags) = 0;
    // window 0 asks for no particular window (with the primary-monitor default).
    virtual NativeHandle monitorFromWindow(NativeHandle window, int flags) = 0;
    // rcWork and rcMonitor of GetMonitorInfoW; nothing when the call fails. Physical pixels.
    virtual std::optional<NativeRect> getMonitorWorkArea(NativeHandle monitor) = 0;
    virtual std::optional<NativeRect> getMonitorBounds(NativeHandle monitor) = 0;
    // The monitor's scale factor (GetDpiForMonitor / 96): 1.5 at 150 %.
    virtual double getMonitorScale(NativeHandle monitor) = 0;
    // SetWindowLongPtrW, or SetWindowLongW where pointers are 32 bits wide.
    virtual void setWindowLongPtr(NativeHandle window, int index, NativeHandle value) = 0;

    virtual void setProcessDpiAwareness(int awareness) = 0;
    virtual void setProcessDPIAware() = 0;
    virtual void setCurrentProcessExplicitAppUserModelID(const std::string& id) = 0;

    virtual int getSystemMetrics(int index) = 0;
    // LoadImageW without a module; 0 when nothing was loaded.
    virtual NativeHandle loadImage(const std::filesystem::path& file, int type, int width, int height,
                                   unsigned flags) = 0;
    virtual std::intptr_t sendMessage(NativeHandle window, unsigned message, std::uintptr_t wparam,
                                      std::intptr_t lparam) = 0;
};

// The process-wide native layer: Win32 on Windows, the no-op one elsewhere, unless replaced.
NativeWindows& nativeWindows();
void setNativeWindows(std::shared_ptr<NativeWindows> native);

}  // namespace sharpener
