#pragma once
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace sharpener {

// What makes a file the same file however its path is spelt: the device and inode on POSIX
// systems; the volume serial number and file index, asked through an open handle, on Windows.
// Links, another letter case on a case-insensitive volume, a trailing dot or space and a short
// 8.3 name on Windows all give the identity of the file they reach.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what `path` names, symbolic links followed; nothing when no file or folder is
// there or the system does not say.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// Whether both paths reach one existing file.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Where a file is or would be written: its identity when it exists, else its folder's identity
// and its name as the platform compares names (on Windows without case and without trailing
// dots and spaces). Two paths with equal locations write one file. Nothing when even the folder
// cannot be found.
struct FileLocation {
    FileIdentity identity;
    std::filesystem::path::string_type name;  // empty for an existing file
    friend auto operator<=>(const FileLocation&, const FileLocation&) = default;
};
std::optional<FileLocation> fileLocation(const std::filesystem::path& path);

// A file name as the platform compares names (used by fileLocation()).
std::filesystem::path::string_type comparableName(const std::filesystem::path& name);

}  // namespace sharpener
