#pragma once
#include <map>
#include <optional>
#include <string>

#include "base/Environment.h"

namespace sharpener::test {

// Environment variables changed for the life of this object: each one gets back the value it had
// before its first change here (or is removed again). Names and values are UTF-8; on Windows the
// storage helpers write them with the wide-character calls.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setEnvironmentVariable(name.c_str(), *value);
            } else {
                unsetEnvironmentVariable(name.c_str());
            }
        }
    }

    void set(const std::string& name, const std::string& value) {
        remember(name);
        setEnvironmentVariable(name.c_str(), value);
    }
    void unset(const std::string& name) {
        remember(name);
        unsetEnvironmentVariable(name.c_str());
    }

private:
    void remember(const std::string& name) { saved_.try_emplace(name, environmentText(name.c_str())); }

    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace sharpener::test
