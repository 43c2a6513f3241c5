#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/NativeWindows.h"

namespace sharpener::testing {

// A scripted Windows: monitors with work areas, windows with rectangles, ancestors and states.
// Records every call as "Name(arg,...)" so tests can check the order of the native steps.
class FakeNativeWindows : public NativeWindows {
public:
    // Physical pixels, as Windows reports them, with the monitor's scale factor.
    struct Monitor {
        NativeRect bounds;
        NativeRect work;
        double scale = 1.0;
    };
    struct Window {
        bool alive = true;
        NativeHandle root = 0;     // GetAncestor(kGaRoot); 0 = the call gives 0
        NativeHandle monitor = 0;  // nearest monitor
        bool zoomed = false;
        bool iconic = false;
        bool visible = false;
        std::optional<NativeRect> rect;
        NativeHandle owner = 0;
        QWidget* widget = nullptr;  // the toolkit window this handle belongs to
    };

    bool windowsSystem = true;
    std::map<NativeHandle, Monitor> monitors;
    NativeHandle primaryMonitor = 0;
    std::map<NativeHandle, Window> windows;
    std::map<int, int> systemMetrics;  // absent: 0
    bool iconsLoadable = true;
    NativeHandle nextIcon = 9001;
    // Names of calls ("SetProcessDpiAwareness", "ShowWindow", ...) that throw as if unavailable.
    std::set<std::string> unavailable;

    std::vector<std::string> calls;
    // Runs after each call is recorded, with its record.
    std::function<void(const std::string&)> onCall;

    Monitor& addMonitor(NativeHandle handle, NativeRect bounds, NativeRect work);
    Window& addWindow(NativeHandle handle, NativeHandle monitor = 0);
    // Only the calls whose record starts with one of the names.
    std::vector<std::string> callsNamed(const std::vector<std::string>& names) const;
    bool called(const std::string& record) const;

    bool isWindowsSystem() const override { return windowsSystem; }
    NativeHandle frameHandle(QWidget* window) override;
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

private:
    void record(const std::string& name, const std::vector<long long>& args, const std::string& text = {});
    Window* liveWindow(NativeHandle handle);
    // The monitor under the centre of the toolkit window's current geometry.
    NativeHandle monitorOfWidget(const Window& window) const;
};

}  // namespace sharpener::testing
