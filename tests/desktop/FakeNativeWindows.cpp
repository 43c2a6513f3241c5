/*
 * Simulates the native window calls in memory, on maps of monitors and windows that a test fills
 * beforehand. Most calls first go through record, which logs them, runs the test's hook and may
 * throw, and only then read or change the scripted state. Handles that are unknown or marked dead
 * behave like windows that do not exist. Showing a window also consults the linked toolkit widget,
 * so the native and the toolkit geometry can be checked together.
 */
#include "desktop/FakeNativeWindows.h"

#include <QWidget>
#include <algorithm>
#include <stdexcept>

namespace sharpener::testing {

namespace {
// Right and bottom edges are outside: with monitors at 0..1920 and 1920..4480, x = 1920 belongs to
// the second one only.
bool contains(const NativeRect& rect, long x, long y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}
}  // namespace

FakeNativeWindows::Monitor& FakeNativeWindows::addMonitor(NativeHandle handle, NativeRect bounds,
                                                          NativeRect work) {
    // The first monitor added becomes the primary one, with 0 meaning that none is set yet.
    if (primaryMonitor == 0) primaryMonitor = handle;
    // The reference points into the map, so it stays valid when more monitors are added. Adding a
    // handle again overwrites its entry, with the scale back at 1.0.
    return monitors[handle] = Monitor{bounds, work};
}

FakeNativeWindows::Window& FakeNativeWindows::addWindow(NativeHandle handle, NativeHandle monitor) {
    Window window;
    window.monitor = monitor;
    return windows[handle] = window;
}

std::vector<std::string> FakeNativeWindows::callsNamed(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const auto& call : calls) {
        for (const auto& name : names) {
            // The opening bracket makes the whole name count, so "ShowWindow" does not match a
            // longer name that begins the same way.
            if (call.rfind(name + "(", 0) == 0) {
                out.push_back(call);
                // One match is enough; going on would list a call twice if two names matched it.
                break;
            }
        }
    }
    return out;
}

bool FakeNativeWindows::called(const std::string& record) const {
    return std::find(calls.begin(), calls.end(), record) != calls.end();
}

// Builds entries such as "ShowWindow(100,3)", with the text as the last argument if there is one.
// Tests compare these strings literally, so a change of format breaks them.
void FakeNativeWindows::record(const std::string& name, const std::vector<long long>& args,
                               const std::string& text) {
    std::string entry = name;
    entry.push_back('(');
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) entry.push_back(',');
        entry.append(std::to_string(args[i]));
    }
    if (!text.empty()) {
        if (!args.empty()) entry.push_back(',');
        entry.append(text);
    }
    entry.push_back(')');
    calls.push_back(entry);
    // The hook runs before the caller touches the window state, so it sees things as they were
    // when the call came in.
    if (onCall) onCall(entry);
    // An unavailable call is still logged and reported to the hook, but it throws before it has
    // any effect.
    if (unavailable.count(name)) throw std::runtime_error(name + " is not available");
}

// The pointer leads into the map, so changes made through it persist.
FakeNativeWindows::Window* FakeNativeWindows::liveWindow(NativeHandle handle) {
    auto it = windows.find(handle);
    return it != windows.end() && it->second.alive ? &it->second : nullptr;
}

NativeHandle FakeNativeWindows::monitorOfWidget(const Window& window) const {
    if (window.widget != nullptr) {
        const QRect frame = window.widget->frameGeometry();
        const QPoint centre = frame.center();
        // Looks for the monitor under the centre of the frame. If there is no widget, or its
        // centre is on no monitor, the scripted monitor applies, then the primary one.
        for (const auto& [handle, monitor] : monitors) {
            if (contains(monitor.bounds, centre.x(), centre.y())) return handle;
        }
    }
    return window.monitor != 0 ? window.monitor : primaryMonitor;
}

NativeHandle FakeNativeWindows::frameHandle(QWidget* window) {
    for (const auto& [handle, entry] : windows) {
        // Compares with the top-level window, so a child widget finds the handle of the window it
        // sits in. The lookup is not logged and ignores the alive flag; 0 means no handle.
        if (window != nullptr && entry.widget == window->window()) return handle;
    }
    return 0;
}

bool FakeNativeWindows::isWindow(NativeHandle window) {
    record("IsWindow", {window});
    return liveWindow(window) != nullptr;
}

bool FakeNativeWindows::isZoomed(NativeHandle window) {
    record("IsZoomed", {window});
    auto* entry = liveWindow(window);
    return entry != nullptr && entry->zoomed;
}

bool FakeNativeWindows::isIconic(NativeHandle window) {
    record("IsIconic", {window});
    auto* entry = liveWindow(window);
    return entry != nullptr && entry->iconic;
}

bool FakeNativeWindows::showWindow(NativeHandle window, int command) {
    record("ShowWindow", {window, command});
    auto* entry = liveWindow(window);
    if (entry == nullptr) return false;
    // Like the Windows call, the result tells whether the window was visible before, not whether
    // the command worked.
    const bool wasVisible = entry->visible;
    switch (command) {
        case 0:  // hide
            entry->visible = false;
            break;
        case 3: {  // maximise on the monitor that holds the normal geometry
            entry->zoomed = true;
            entry->iconic = false;
            entry->visible = true;
            // The monitor follows from where the toolkit placed the window beforehand, so a wrong
            // position before maximising shows up as a wrong monitor here.
            const NativeHandle monitor = monitorOfWidget(*entry);
            entry->monitor = monitor;
            // A maximised window fills exactly the work area. An unknown monitor leaves the old
            // rectangle in place.
            if (monitors.count(monitor)) entry->rect = monitors[monitor].work;
            break;
        }
        case 5:  // show
            entry->visible = true;
            break;
        case 9:  // restore to the normal geometry
            entry->zoomed = false;
            entry->iconic = false;
            entry->visible = true;
            if (entry->widget != nullptr) {
                const QRect frame = entry->widget->frameGeometry();
                // Adds the width because QRect::right() is one pixel less than the exclusive edge:
                // left 320 and width 1280 give 1600, where right() gives 1599.
                entry->rect = NativeRect{frame.left(), frame.top(), frame.left() + frame.width(),
                                         frame.top() + frame.height()};
            }
            break;
        default:
            break;
    }
    return wasVisible;
}

std::optional<NativeRect> FakeNativeWindows::getWindowRect(NativeHandle window) {
    record("GetWindowRect", {window});
    auto* entry = liveWindow(window);
    if (entry == nullptr) return std::nullopt;
    return entry->rect;
}

NativeHandle FakeNativeWindows::getAncestor(NativeHandle window, int flags) {
    record("GetAncestor", {window, flags});
    auto* entry = liveWindow(window);
    return entry != nullptr ? entry->root : 0;
}

NativeHandle FakeNativeWindows::monitorFromWindow(NativeHandle window, int flags) {
    record("MonitorFromWindow", {window, flags});
    // Flag 1 asks for the primary monitor as the default; with other flags a null or dead window
    // gives 0.
    if (window == 0) return flags == 1 ? primaryMonitor : 0;
    auto* entry = liveWindow(window);
    if (entry == nullptr) return flags == 1 ? primaryMonitor : 0;
    return entry->monitor != 0 ? entry->monitor : primaryMonitor;
}

std::optional<NativeRect> FakeNativeWindows::getMonitorWorkArea(NativeHandle monitor) {
    record("GetMonitorInfo", {monitor});
    auto it = monitors.find(monitor);
    if (it == monitors.end()) return std::nullopt;
    return it->second.work;
}

std::optional<NativeRect> FakeNativeWindows::getMonitorBounds(NativeHandle monitor) {
    // Not logged, so this call and the scale lookup below cannot be made unavailable and do not
    // appear in the recorded steps.
    auto it = monitors.find(monitor);
    if (it == monitors.end()) return std::nullopt;
    return it->second.bounds;
}

double FakeNativeWindows::getMonitorScale(NativeHandle monitor) {
    auto it = monitors.find(monitor);
    return it == monitors.end() ? 1.0 : it->second.scale;
}

void FakeNativeWindows::setWindowLongPtr(NativeHandle window, int index, NativeHandle value) {
    record("SetWindowLongPtr", {window, index, value});
    // Index -8 is the slot for the owner window. Other indexes are logged without effect.
    if (auto* entry = liveWindow(window); entry != nullptr && index == -8) entry->owner = value;
}

void FakeNativeWindows::setProcessDpiAwareness(int awareness) {
    record("SetProcessDpiAwareness", {awareness});
}

void FakeNativeWindows::setProcessDPIAware() { record("SetProcessDPIAware", {}); }

void FakeNativeWindows::setCurrentProcessExplicitAppUserModelID(const std::string& id) {
    record("SetCurrentProcessExplicitAppUserModelID", {}, id);
}

int FakeNativeWindows::getSystemMetrics(int index) {
    record("GetSystemMetrics", {index});
    auto it = systemMetrics.find(index);
    return it != systemMetrics.end() ? it->second : 0;
}

NativeHandle FakeNativeWindows::loadImage(const std::filesystem::path& file, int type, int width, int height,
                                          unsigned flags) {
    // Logs only the file name, so expectations do not depend on the folder.
    record("LoadImage", {type, width, height, static_cast<long long>(flags)}, file.filename().string());
    // Successive loads get different handles, which lets a test tell the icons apart; 0 reports
    // failure.
    return iconsLoadable ? nextIcon++ : 0;
}

std::intptr_t FakeNativeWindows::sendMessage(NativeHandle window, unsigned message, std::uintptr_t wparam,
                                             std::intptr_t lparam) {
    record("SendMessage", {window, static_cast<long long>(message), static_cast<long long>(wparam),
                           static_cast<long long>(lparam)});
    return 0;
}

}  // namespace sharpener::testing
