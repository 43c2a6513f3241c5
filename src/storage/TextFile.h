#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sharpener {

// Raised when a file's bytes are not valid UTF-8.
class Utf8DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file as bytes. Throws std::filesystem::filesystem_error when it cannot be read, is
// not a regular file (a pipe or device could block or never end) or holds more than maxBytes.
std::string readFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

// The whole file as UTF-8 text, with the same limits. Throws filesystem_error or Utf8DecodeError.
std::string readUtf8File(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces the file's content with text, byte for byte, as writeFileAtomically() does: a
// failure leaves the old content. Throws filesystem_error.
void writeTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace sharpener
