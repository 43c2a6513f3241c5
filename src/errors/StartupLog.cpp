/*
 * Writes the start-up error text to a log file and cuts long UTF-8 text to its tail.
 */
#include "errors/StartupLog.h"

#include <fstream>

#include "base/BestEffort.h"
#include "base/LineEndings.h"
#include "storage/StorageConstants.h"

namespace sharpener {

std::optional<std::filesystem::path> _write_startup_log(const std::string& error_text,
                                                        const std::filesystem::path& folder) {
    const auto write = [&]() -> std::optional<std::filesystem::path> {
        const auto path = folder / std::string(KRV_STARTUP_LOG_FILE);
        const std::string text = withPlatformLineEndings(error_text);
        // Binary mode, because the line endings are already converted and text mode could convert
        // them again.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return std::nullopt;
        out << text;
        // Flushing before the second check brings out write errors that buffering would hide until
        // the destructor.
        out.flush();
        if (!out) return std::nullopt;
        return path;
    };
    return withFallback("writing the start-up log", std::nullopt, write);
}

std::string lastCodePoints(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    std::size_t pos = text.size();
    // Walks back from the end, counting lead bytes only: for "aé" (61 C3 A9) and count 1, A9 is
    // passed, C3 counts, and the result is "é".
    while (pos > 0 && seen < count) {
        --pos;
        // Continuation bytes belong to the code point that starts before them.
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) ++seen;
    }
    return text.substr(pos);
}

}  // namespace sharpener
