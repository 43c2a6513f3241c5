#include "errors/LastErrorFile.h"

#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "errors/StartupLog.h"
#include "storage/BestEffort.h"
#include "storage/Locations.h"
#include "storage/PathText.h"

namespace sharpener {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t KEPT_CODE_POINTS = 6000;

fs::path executablePath() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    while (buffer.size() <= 32768) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return fs::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
    return {};
#else
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : path;
#endif
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &now) != 0) return {};
#else
    if (localtime_r(&now, &local) == nullptr) return {};
#endif
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(buffer, length);
}

// A text that already carries CR LF keeps it rather than gaining a second CR.
std::string withPlatformLineEndings(const std::string& text) {
#ifdef _WIN32
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
#else
    return text;
#endif
}

bool writeWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

}  // namespace

std::string _krv_app_name() {
    std::string name;
    bestEffort([&] { name = utf8FromPath(executablePath().stem()); });
    return name.empty() ? std::string("KRV_APP") : name;
}

fs::path lastErrorFilePath() { return _logs_directory() / pathFromUtf8(_krv_app_name() + "_last_error.txt"); }

std::string lastErrorFileText(std::string_view timestamp, std::string_view app_name, std::string_view context,
                              std::string_view text) {
    std::string content;
    content.append(timestamp).append("\n");
    content.append(app_name).append("\n");
    content.append(context).append("\n\n");
    content.append(lastCodePoints(std::string(text), KEPT_CODE_POINTS)).append("\n");
    return content;
}

std::optional<fs::path> _krv_write_last_error(std::string_view context, std::string_view text) {
    try {
        std::error_code ec;
        fs::path path = lastErrorFilePath();
        fs::create_directories(path.parent_path(), ec);
        if (ec || !fs::is_directory(path.parent_path(), ec)) return std::nullopt;
        const fs::path absolute = fs::absolute(path, ec);
        if (!ec) path = absolute;

        const std::string bytes =
            withPlatformLineEndings(lastErrorFileText(localTimestamp(), _krv_app_name(), context, text));
        // Written beside and renamed over, so a failed write never leaves half a file.
        fs::path temporary = path;
        temporary += ".tmp";
        if (writeWhole(temporary, bytes)) {
            fs::rename(temporary, path, ec);
            if (!ec) return path;
        }
        fs::remove(temporary, ec);
        // Some file systems refuse to rename over an existing file; write it in place then.
        if (writeWhole(path, bytes)) return path;
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace sharpener
