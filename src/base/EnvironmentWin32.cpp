#include <windows.h>

#include <cstdlib>
#include <system_error>

#include "base/Environment.h"
#include "base/PathText.h"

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

// The process's own copy, which can hold an empty value (the C runtime's cannot).
std::optional<std::wstring> processVariable(const char* name) {
    const std::wstring key = wide(name);
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // the size needed, terminator included
    }
}

}  // namespace

std::optional<std::string> environmentText(const char* name) {
    auto value = processVariable(name);
    if (!value) return std::nullopt;
    return narrow(*value);
}

std::optional<std::filesystem::path> environmentPath(const char* name) {
    auto value = processVariable(name);
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
}

void setEnvironmentVariable(const char* name, std::string_view value) { setBoth(name, wide(value).c_str()); }

void unsetEnvironmentVariable(const char* name) { setBoth(name, nullptr); }

}  // namespace sharpener
