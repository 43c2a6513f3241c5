#include <windows.h>

#include <cstdlib>
#include <system_error>

#include "storage/Environment.h"
#include "storage/PathText.h"

namespace sharpener {

namespace {

std::wstring wide(std::string_view text) { return pathFromUtf8(text).native(); }

std::string narrow(const std::wstring& text) { return utf8FromPath(std::filesystem::path(text)); }

// The C runtime keeps its own copy of the environment (getenv, _wgetenv) beside the process's
// (GetEnvironmentVariableW); both are changed so that every reader agrees.
void setBoth(const char* name, const wchar_t* value) {
    const std::wstring key = wide(name);
    if (_wputenv_s(key.c_str(), value != nullptr ? value : L"") != 0 ||
        !SetEnvironmentVariableW(key.c_str(), value))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

}  // namespace

std::optional<std::string> environmentText(const char* name) {
    const wchar_t* value = _wgetenv(wide(name).c_str());
    if (value == nullptr) return std::nullopt;
    return narrow(value);
}

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const wchar_t* value = _wgetenv(wide(name).c_str());
    if (value == nullptr || *value == L'\0') return std::nullopt;
    return std::filesystem::path(value);
}

void setEnvironmentVariable(const char* name, std::string_view value) { setBoth(name, wide(value).c_str()); }

void unsetEnvironmentVariable(const char* name) { setBoth(name, nullptr); }

}  // namespace sharpener
