#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Shared libraries loaded at run time: dlopen on POSIX systems, LoadLibraryExW on Windows.
namespace sharpener::shared_library {

// "libNAME.so.VERSION" on POSIX systems, "NAME.dll" on Windows.
std::filesystem::path fileName(std::string_view name, int version);

// The library's handle, or null with the system's reason for refusing it in `reason`.
void* open(const std::filesystem::path& file, std::string& reason);
// The exported symbol, or null.
void* symbol(void* handle, const char* name);
void close(void* handle);

}  // namespace sharpener::shared_library
