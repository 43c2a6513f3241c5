/*
 * Names the temporary files of a save, recognises them later and clears abandoned ones from a
 * folder. Making and recognising a name share the prefix, suffix and digit count, so a change to
 * these makes files already on disk unrecognisable. A file goes only when its name, type and age
 * agree and removeIfUnlocked() accepts it.
 */
#include "storage/TempFiles.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <string_view>
#include <system_error>

#include "storage/AtomicFileSteps.h"

namespace sharpener {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".sharpener-";
constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kRandomDigits = 12;

bool isHexDigits(std::string_view text) {
    if (text.size() != kRandomDigits) return false;
    for (char c : text) {
        // Upper case is refused because newTempFileName() writes lower-case digits.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool isOldEnough(const fs::path& file) {
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    // An unreadable time keeps the file, and so does one in the future, whose age is negative.
    return !ec && fs::file_time_type::clock::now() - written >= kStaleTempFileAge;
}

}  // namespace

std::string newTempFileName() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t value = 0;
    {
        // Threads share the generator, so its state changes only under the lock; the digits come
        // from a local copy.
        std::lock_guard lock(mutex);
        value = generator();
    }
    std::string name(kPrefix);
    // Uses the low four bits first: a value ending in 2f starts the name with "f2". Twelve digits
    // take 48 of the 64 bits.
    for (std::size_t i = 0; i < kRandomDigits; ++i, value >>= 4)
        name.push_back("0123456789abcdef"[value & 15]);
    name += kSuffix;
    return name;
}

bool isTempFileName(const std::string& name, const std::string& targetName) {
    const std::string_view text = name;
    if (!text.ends_with(kSuffix)) return false;
    const std::string_view stem = text.substr(0, text.size() - kSuffix.size());
    if (stem.starts_with(kPrefix) && isHexDigits(stem.substr(kPrefix.size()))) return true;
    const std::string oldPrefix = "." + targetName + ".";
    // For the target "a.png" this accepts ".a.png.0123456789ab.part".
    return !targetName.empty() && stem.starts_with(oldPrefix) && isHexDigits(stem.substr(oldPrefix.size()));
}

void removeStaleTempFiles(const fs::path& folder, const std::string& targetName) {
    std::error_code ec;
    // The parent of a bare file name is empty and means the current folder.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder,
                              fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& file = it->path();
        if (!isTempFileName(file.filename().string(), targetName)) continue;
        std::error_code entryError;
        // Looks at the entry itself, so a link with such a name is left alone.
        if (!fs::is_regular_file(it->symlink_status(entryError)) || !isOldEnough(file)) continue;
        atomic_file::removeIfUnlocked(file);
    }
}

}  // namespace sharpener
