#include "storage/TempFiles.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sharpener {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".sharpener-";
constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kRandomDigits = 12;

bool isHexDigits(std::string_view text) {
    if (text.size() != kRandomDigits) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool isOldEnough(const fs::path& file) {
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    return !ec && fs::file_time_type::clock::now() - written >= kStaleTempFileAge;
}

#ifndef _WIN32
// Removes the file only if no writer holds its lock and it is still the file we locked.
void removeIfUnlocked(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
        (void)::unlink(file.c_str());  // a file that stays is swept on a later save
    }
    ::close(fd);
}
#else
void removeIfUnlocked(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);  // a file a writer holds open cannot be removed on Windows
}
#endif

}  // namespace

std::string newTempFileName() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t value = 0;
    {
        std::lock_guard lock(mutex);
        value = generator();
    }
    std::string name(kPrefix);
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
    return !targetName.empty() && stem.starts_with(oldPrefix) && isHexDigits(stem.substr(oldPrefix.size()));
}

void removeStaleTempFiles(const fs::path& folder, const std::string& targetName) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder,
                              fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& file = it->path();
        if (!isTempFileName(file.filename().string(), targetName)) continue;
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError)) || !isOldEnough(file)) continue;
        removeIfUnlocked(file);
    }
}

}  // namespace sharpener
