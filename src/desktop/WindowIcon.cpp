/*
 * Finds the icon file and sets it by two routes: Qt's QIcon, and on Windows a small and a big
 * native icon sent to the top-level window. _schedule_windows_program_icon runs both once, then
 * sets timers that repeat the native route alone. The overloads taking a NativeWindows do the
 * work; the shorter ones pass in the process's native layer and, where a path source is needed,
 * the standard lookup. Both routes run inside withFallback, with false as the result for a
 * failure.
 */
#include "desktop/WindowIcon.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <system_error>

#include "base/BestEffort.h"
#include "base/PathText.h"
#include "desktop/DesktopConstants.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"
#include "ui/Scheduler.h"

namespace sharpener {

namespace fs = std::filesystem;

std::vector<NativeHandle> NATIVE_ICON_HANDLES;

namespace {

bool isExistingFile(const fs::path& path) {
    std::error_code ec;
    // The error_code overload makes a path that cannot be examined count as missing instead of
    // throwing.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool applyToolkitIcon(QWidget* window, const fs::path& icon_path) {
    return withFallback("setting the toolkit's window icon", false, [&] {
        const QIcon icon(QString::fromStdString(utf8FromPath(icon_path)));
        // A QIcon made from an unreadable file may still be non-null; the lack of sizes gives it
        // away.
        if (icon.isNull() || icon.availableSizes().isEmpty()) return false;
        if (qApp != nullptr) QApplication::setWindowIcon(icon);
        if (window != nullptr) window->setWindowIcon(icon);
        return true;
    });
}

}  // namespace

std::vector<fs::path> _icon_candidates() {
    std::vector<fs::path> folders{startLocations().RUNTIME_BASE_DIRECTORY};
    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    // The working directory may have been deleted; it is then left out and the program folder
    // remains.
    if (!ec) folders.push_back(working);
    std::vector<fs::path> candidates;
    for (const auto& folder : folders) candidates.push_back(folder / KRV_ICON_FILE);
    return candidates;
}

fs::path _icon_path() { return _icon_path(_icon_candidates()); }

fs::path _icon_path(const std::vector<fs::path>& candidates) {
    for (const auto& candidate : candidates) {
        if (isExistingFile(candidate)) return candidate;
    }
    // This path need not exist, so callers check the file again before using it.
    return candidates.empty() ? fs::path() : candidates.front();
}

bool _set_native_window_icon(QWidget* window, const fs::path& icon_path) {
    return _set_native_window_icon(nativeWindows(), window, icon_path);
}

bool _set_native_window_icon(NativeWindows& native, QWidget* window, const fs::path& icon_path) {
    struct IconKind {
        int metric;
        int fallbackSize;
        int kind;
    };
    // Each row pairs the system metric for the size, a size to use without it, and the WM_SETICON
    // kind.
    static constexpr IconKind kinds[] = {{kSmCxSmIcon, 16, kIconSmall}, {kSmCxIcon, 32, kIconBig}};
    return withFallback("setting the native window icon", false, [&] {
        if (window == nullptr) return false;
        const NativeHandle handle = native.frameHandle(window);
        if (handle == 0) return false;
        NativeHandle target = native.getAncestor(handle, kGaRoot);
        // The icon belongs on the root window; the frame handle serves when no root is reported.
        if (target == 0) target = handle;
        bool sent = false;
        for (const auto& kind : kinds) {
            int size = native.getSystemMetrics(kind.metric);
            // GetSystemMetrics returns 0 on failure: the small icon is then loaded at 16 x 16, the
            // big one at 32 x 32.
            if (size == 0) size = kind.fallbackSize;
            const NativeHandle icon = native.loadImage(icon_path, kImageIcon, size, size, kLrLoadFromFile);
            // One size failing does not stop the other; a single icon sent is enough for true.
            if (icon == 0) continue;
            // Recorded before it is sent, so no window uses a handle the list lacks. Repeated runs
            // load new handles, and the list grows by up to two each time.
            NATIVE_ICON_HANDLES.push_back(icon);
            native.sendMessage(target, kWmSetIcon, static_cast<std::uintptr_t>(kind.kind),
                               static_cast<std::intptr_t>(icon));
            sent = true;
        }
        return sent;
    });
}

bool _apply_windows_program_icon(QWidget* window) {
    return _apply_windows_program_icon(nativeWindows(), window, [] { return _icon_path(); });
}

bool _apply_windows_program_icon(NativeWindows& native, QWidget* window, const IconPathSource& icon_path) {
    // The optional separates a source that threw from one that returned an empty path.
    const std::optional<fs::path> found = withFallback("finding the icon file", std::nullopt,
                                                       [&] { return std::optional<fs::path>(icon_path()); });
    if (!found) return false;
    const fs::path& path = *found;
    const bool exists = isExistingFile(path);
    if (!native.isWindowsSystem()) {
        // Elsewhere the toolkit's icon is all there is; it never counts as a failure.
        if (exists) applyToolkitIcon(window, path);
        return true;
    }
    if (!exists) return false;
    bool applied = applyToolkitIcon(window, path);
    // A separate statement, not a short-circuit "or": the native icons must be sent even when the
    // toolkit icon was set.
    if (_set_native_window_icon(native, window, path)) applied = true;
    return applied;
}

void _schedule_windows_program_icon(QWidget* window) {
    _schedule_windows_program_icon(nativeWindows(), window, [] { return _icon_path(); });
}

void _schedule_windows_program_icon(NativeWindows& native, QWidget* window, IconPathSource icon_path) {
    // The result of the first attempt is ignored, so a missing file or failed load on Windows
    // still gets its retries. An exception gives false and no timers.
    const bool retries = withFallback("applying the window icon", false, [&] {
        _apply_windows_program_icon(native, window, icon_path);
        return native.isWindowsSystem();
    });
    if (!retries) return;
    // The QPointer turns null when the widget is destroyed, so a late timer finds no window and
    // returns.
    const QPointer<QWidget> target(window);
    // The timers hold a plain pointer, so the native layer must outlive the last of them.
    NativeWindows* nativeLayer = &native;
    // A timer that cannot be set leaves the later ones unset.
    bestEffort([&] {
        for (int delay : KRV_ICON_RETRY_DELAYS_MS) {
            // Only the native step again: the toolkit's default icon is set for good.
            scheduler().after(delay, [target, nativeLayer, icon_path] {
                bestEffort([&] {
                    if (target.isNull()) return;
                    // Looked up again on each retry, so an icon file that appears after the first
                    // attempt is still found.
                    const fs::path path = icon_path();
                    if (!isExistingFile(path)) return;
                    _set_native_window_icon(*nativeLayer, target.data(), path);
                });
            });
        }
    });
}

}  // namespace sharpener
