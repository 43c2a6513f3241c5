/*
 * Reads whole files under a size limit and writes text by atomic replacement, reporting file
 * errors as filesystem_error with the path. The type is checked before opening, and the limit is
 * enforced on the bytes really read, so it holds even if the file grows meanwhile.
 */
#include "storage/TextFile.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "base/Text.h"
#include "storage/AtomicFile.h"

namespace sharpener {

namespace {

[[noreturn]] void raiseFileError(const char* what, const std::filesystem::path& path) {
    // Streams need not set errno, and an error code of 0 would read as success.
    const int code = errno != 0 ? errno : EIO;
    throw std::filesystem::filesystem_error(what, path, std::error_code(code, std::generic_category()));
}

}  // namespace

std::string readFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    // The error code is not examined: a missing file passes both checks below and fails at the
    // open, which reports the reason.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        throw std::filesystem::filesystem_error("cannot read a folder as a file", path,
                                                std::make_error_code(std::errc::is_a_directory));
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw std::filesystem::filesystem_error("not a regular file", path,
                                                std::make_error_code(std::errc::invalid_argument));
    }
    // Cleared so that an older failure is not reported as the reason for this one.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) raiseFileError("cannot open file for reading", path);
    std::string bytes;
    std::array<char, 65536> chunk;
    while (in) {
        // One byte past the limit is enough to know the file is too large.
        const std::size_t room = maxBytes - bytes.size();
        // With a limit of 10 the first read asks for 11 bytes: a file of 10 passes, one of 11
        // throws. Comparing before adding keeps room + 1 from overflowing at a huge limit.
        const std::size_t want = room < chunk.size() ? room + 1 : chunk.size();
        in.read(chunk.data(), static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > room) {
            throw std::filesystem::filesystem_error("file too large", path,
                                                    std::make_error_code(std::errc::file_too_large));
        }
        // The last, short read ends the loop, but its bytes still belong to the result.
        bytes.append(chunk.data(), got);
    }
    // A normal end of file sets the fail state too, so only bad() tells a real read error.
    if (in.bad()) raiseFileError("cannot read file", path);
    return bytes;
}

std::string readUtf8File(const std::filesystem::path& path, std::size_t maxBytes) {
    std::string bytes = readFileBytes(path, maxBytes);
    // Checked on the whole text, as a chunk may end in the middle of a character.
    if (!isValidUtf8(bytes)) {
        throw Utf8DecodeError("'utf-8' codec can't decode " + path.string());
    }
    return bytes;
}

void writeTextFile(const std::filesystem::path& path, std::string_view text) {
    // Written beside the file and put in its place at once: a full disk or a crash leaves the
    // old content, never an emptied file.
    try {
        writeFileAtomically(path, text);
    } catch (const std::system_error& e) {
        // A filesystem_error is also a system_error, so it lands here as well, keeping its code
        // but naming this path.
        throw std::filesystem::filesystem_error("cannot write file", path, e.code());
    } catch (const SaveTargetError& e) {
        // This exception carries no error code, so its message goes into the text.
        throw std::filesystem::filesystem_error(std::string("cannot write file: ") + e.what(), path,
                                                std::make_error_code(std::errc::invalid_argument));
    }
}

}  // namespace sharpener
