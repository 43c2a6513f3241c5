#pragma once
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

// The whole file as bytes. Throws std::filesystem::filesystem_error when it cannot be read.
std::string readFileBytes(const std::filesystem::path& path);

// The whole file as UTF-8 text. Throws filesystem_error or Utf8DecodeError.
std::string readUtf8File(const std::filesystem::path& path);

// Replaces the file's content with text, byte for byte. Throws filesystem_error.
void writeTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace sharpener
