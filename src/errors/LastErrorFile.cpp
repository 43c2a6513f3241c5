/*
 * Keeps the technical text of the latest error in one file per program name. _krv_write_last_error
 * makes sure the logs folder exists, builds the content, converts its line endings and replaces
 * the file, then returns the path for display.
 */
#include "errors/LastErrorFile.h"

#include <ctime>
#include <system_error>

#include "base/BestEffort.h"
#include "base/LineEndings.h"
#include "base/LocalTime.h"
#include "base/PathText.h"
#include "errors/StartupLog.h"
#include "storage/AtomicFile.h"
#include "storage/ExecutablePath.h"
#include "storage/Locations.h"

namespace sharpener {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t KEPT_CODE_POINTS = 6000;

std::string localTimestamp() {
    const std::optional<std::tm> local = localTime(std::time(nullptr));
    // Without a local time the file's first line is simply blank.
    if (!local) return {};
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &*local);
    return std::string(buffer, length);
}

}  // namespace

std::string _krv_app_name() {
    std::string name;
    bestEffort([&] { name = utf8FromPath(executablePath().stem()); });
    // The name stays empty when the path lookup fails or gives no stem, and the fixed name then
    // keeps the file name usable.
    return name.empty() ? std::string("KRV_APP") : name;
}

fs::path lastErrorFilePath() { return _logs_directory() / pathFromUtf8(_krv_app_name() + "_last_error.txt"); }

std::string lastErrorFileText(std::string_view timestamp, std::string_view app_name, std::string_view context,
                              std::string_view text) {
    std::string content;
    content.append(timestamp).append("\n");
    content.append(app_name).append("\n");
    content.append(context).append("\n\n");
    // Keeps the end of a long text: of 7,000 code points the first 1,000 are dropped.
    content.append(lastCodePoints(std::string(text), KEPT_CODE_POINTS)).append("\n");
    return content;
}

std::optional<fs::path> _krv_write_last_error(std::string_view context, std::string_view text) {
    return withFallback("writing the last-error file", std::nullopt, [&]() -> std::optional<fs::path> {
        std::error_code ec;
        fs::path path = lastErrorFilePath();
        fs::create_directories(path.parent_path(), ec);
        // Checked separately so that a path that is not a folder stops the write early.
        if (ec || !fs::is_directory(path.parent_path(), ec)) return std::nullopt;
        const fs::path absolute = fs::absolute(path, ec);
        // If no absolute path can be formed, the original one is still used.
        if (!ec) path = absolute;

        writeFileAtomically(path, withPlatformLineEndings(
                                      lastErrorFileText(localTimestamp(), _krv_app_name(), context, text)));
        return path;
    });
}

}  // namespace sharpener
