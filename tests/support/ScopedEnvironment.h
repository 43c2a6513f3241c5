#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace sharpener::test {

// Environment variables changed for the life of this object: each one gets back the value it had
// before its first change here (or is removed again). Names and values are UTF-8.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) put(name, value);
    }

    void set(const std::string& name, const std::string& value) {
        remember(name);
        put(name, value);
    }
    void unset(const std::string& name) {
        remember(name);
        put(name, std::nullopt);
    }

    static std::optional<std::string> get(const std::string& name) {
#ifdef _WIN32
        const wchar_t* value = _wgetenv(wide(name).c_str());
        return value != nullptr ? std::optional<std::string>(narrow(value)) : std::nullopt;
#else
        const char* value = std::getenv(name.c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
#endif
    }

private:
    void remember(const std::string& name) { saved_.try_emplace(name, get(name)); }

    static void put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
        // Both the C runtime's copy (getenv) and the process's (GetEnvironmentVariableW).
        const std::wstring key = wide(name);
        const std::wstring text = value ? wide(*value) : std::wstring();
        _wputenv_s(key.c_str(), text.c_str());
        SetEnvironmentVariableW(key.c_str(), value ? text.c_str() : nullptr);
#else
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
#endif
    }

#ifdef _WIN32
    static std::wstring wide(const std::string& text) {
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring out(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
        return out;
    }
    static std::string narrow(const std::wstring& text) {
        const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                               nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                            nullptr, nullptr);
        return out;
    }
#endif

    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace sharpener::test
