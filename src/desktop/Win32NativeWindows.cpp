/*
 * Forwards the native window interface to Win32, turning integer handles into HWND or HMONITOR
 * values and back. Calls linked directly report failure through their result: false, 0 or nullopt.
 * Calls looked up through entryPoint throw std::runtime_error when the library or function is
 * missing, so their callers need a guard, as _enable_windows_dpi_awareness has when it turns from
 * shcore to user32.
 */
#include "desktop/Win32NativeWindows.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace sharpener {

namespace {

// INT_PTR is as wide as a pointer, so the integer has the right size before it is reinterpreted.
HWND toWindow(NativeHandle handle) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(handle)); }

NativeHandle fromPointer(const void* pointer) {
    return static_cast<NativeHandle>(reinterpret_cast<INT_PTR>(pointer));
}

NativeRect fromRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// GetMonitorInfoW; nothing when the call fails.
std::optional<MONITORINFO> monitorInfo(NativeHandle monitor) {
    MONITORINFO info{};
    // Windows reads cbSize to tell which structure it was given; the call fails if it is not set
    // first.
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(monitor)), &info))
        return std::nullopt;
    return info;
}

// Converts in two passes: the first call has no buffer and only measures, the second fills a
// string of that length. A two-byte "é" gives length 1.
std::wstring wideFromUtf8(const std::string& text) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text must return before it.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    // With MB_ERR_INVALID_CHARS a malformed sequence gives 0 and ends here, instead of being
    // replaced silently.
    if (length <= 0) throw std::runtime_error("text is not valid UTF-8");
    // The byte count was passed explicitly, so length has no terminator in it; std::wstring adds
    // its own, which c_str() relies on later.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

// Older systems lack some of these entry points; a missing one is an error the caller may fall
// back from.
template <class Function>
Function entryPoint(const wchar_t* library, const char* name) {
    // The library is not freed afterwards, because the returned address points into it.
    HMODULE module = LoadLibraryW(library);
    if (module == nullptr) throw std::runtime_error(std::string("library missing for ") + name);
    FARPROC address = GetProcAddress(module, name);
    if (address == nullptr) throw std::runtime_error(std::string("entry point missing: ") + name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

bool Win32NativeWindows::isWindow(NativeHandle window) { return IsWindow(toWindow(window)) != FALSE; }

bool Win32NativeWindows::isZoomed(NativeHandle window) { return IsZoomed(toWindow(window)) != FALSE; }

bool Win32NativeWindows::isIconic(NativeHandle window) { return IsIconic(toWindow(window)) != FALSE; }

// ShowWindow tells whether the window was visible before the call, so false does not mean failure.
bool Win32NativeWindows::showWindow(NativeHandle window, int command) {
    return ShowWindow(toWindow(window), command) != FALSE;
}

std::optional<NativeRect> Win32NativeWindows::getWindowRect(NativeHandle window) {
    RECT rect{};
    if (!GetWindowRect(toWindow(window), &rect)) return std::nullopt;
    return fromRect(rect);
}

NativeHandle Win32NativeWindows::getAncestor(NativeHandle window, int flags) {
    return fromPointer(GetAncestor(toWindow(window), static_cast<UINT>(flags)));
}

NativeHandle Win32NativeWindows::monitorFromWindow(NativeHandle window, int flags) {
    return fromPointer(MonitorFromWindow(toWindow(window), static_cast<DWORD>(flags)));
}

std::optional<NativeRect> Win32NativeWindows::getMonitorWorkArea(NativeHandle monitor) {
    const auto info = monitorInfo(monitor);
    if (!info) return std::nullopt;
    // rcWork leaves out the taskbar and docked toolbars; rcMonitor below is the full monitor.
    return fromRect(info->rcWork);
}

std::optional<NativeRect> Win32NativeWindows::getMonitorBounds(NativeHandle monitor) {
    const auto info = monitorInfo(monitor);
    if (!info) return std::nullopt;
    return fromRect(info->rcMonitor);
}

double Win32NativeWindows::getMonitorScale(NativeHandle monitor) {
    // GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y) of shcore (Windows 8.1 and later).
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Throws where shcore or the function is missing, while a failed query below gives 1.0. In
    // ownerMonitorWorkArea the exception leads to the whole-screen fallback.
    const auto getDpi = entryPoint<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 96;
    UINT y = 96;
    if (getDpi(reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(monitor)), 0, &x, &y) != S_OK || x == 0)
        return 1.0;
    // 96 DPI is a scale of 100 %, so 144 DPI gives 1.5.
    return x / 96.0;
}

void Win32NativeWindows::setWindowLongPtr(NativeHandle window, int index, NativeHandle value) {
#ifdef _WIN64
    SetWindowLongPtrW(toWindow(window), index, static_cast<LONG_PTR>(value));
#else
    // On 32-bit builds a pointer fits in a LONG, so narrowing the value loses nothing of a handle.
    SetWindowLongW(toWindow(window), index, static_cast<LONG>(value));
#endif
}

void Win32NativeWindows::setProcessDpiAwareness(int awareness) {
    using Function = HRESULT(WINAPI*)(int);
    // Only a failed lookup throws. The HRESULT is dropped, so a refused request does not set off
    // the caller's fallback.
    entryPoint<Function>(L"shcore.dll", "SetProcessDpiAwareness")(awareness);
}

void Win32NativeWindows::setProcessDPIAware() {
    using Function = BOOL(WINAPI*)();
    entryPoint<Function>(L"user32.dll", "SetProcessDPIAware")();
}

void Win32NativeWindows::setCurrentProcessExplicitAppUserModelID(const std::string& id) {
    using Function = HRESULT(WINAPI*)(PCWSTR);
    // A named variable keeps the buffer behind c_str() alive during the call.
    const std::wstring wide = wideFromUtf8(id);
    entryPoint<Function>(L"shell32.dll", "SetCurrentProcessExplicitAppUserModelID")(wide.c_str());
}

int Win32NativeWindows::getSystemMetrics(int index) { return GetSystemMetrics(index); }

NativeHandle Win32NativeWindows::loadImage(const std::filesystem::path& file, int type, int width, int height,
                                           unsigned flags) {
    // The null instance goes with loading from a file, where the name argument is a path. The
    // caller owns the returned handle; the icon code keeps it in NATIVE_ICON_HANDLES.
    return fromPointer(
        LoadImageW(nullptr, file.c_str(), static_cast<UINT>(type), width, height, static_cast<UINT>(flags)));
}

std::intptr_t Win32NativeWindows::sendMessage(NativeHandle window, unsigned message, std::uintptr_t wparam,
                                              std::intptr_t lparam) {
    // SendMessageW returns only after the window procedure has handled the message.
    return static_cast<std::intptr_t>(
        SendMessageW(toWindow(window), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)));
}

}  // namespace sharpener
