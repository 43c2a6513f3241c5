#include "storage/TextFile.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "storage/Text.h"

namespace sharpener {

namespace {

[[noreturn]] void raiseFileError(const char* what, const std::filesystem::path& path) {
    const int code = errno != 0 ? errno : EIO;
    throw std::filesystem::filesystem_error(what, path, std::error_code(code, std::generic_category()));
}

}  // namespace

std::string readFileBytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw std::filesystem::filesystem_error("cannot read a folder as a file", path,
                                                std::make_error_code(std::errc::is_a_directory));
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) raiseFileError("cannot open file for reading", path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) raiseFileError("cannot read file", path);
    return bytes;
}

std::string readUtf8File(const std::filesystem::path& path) {
    std::string bytes = readFileBytes(path);
    if (!isValidUtf8(bytes)) {
        throw Utf8DecodeError("'utf-8' codec can't decode " + path.string());
    }
    return bytes;
}

void writeTextFile(const std::filesystem::path& path, std::string_view text) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) raiseFileError("cannot open file for writing", path);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) raiseFileError("cannot write file", path);
    out.close();
    if (out.fail()) raiseFileError("cannot close file", path);
}

}  // namespace sharpener
