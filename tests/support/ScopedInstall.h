#pragma once
#include <memory>
#include <optional>  // fixtures hold one in an optional to install it in SetUp
#include <utility>

namespace sharpener::test {

// Installs a fake through a process-wide setter that returns what it replaced (setToolkit,
// setScheduler) for the life of this object, then puts the previous one back.
template <class T>
class ScopedInstall {
public:
    using Setter = std::shared_ptr<T> (*)(std::shared_ptr<T>);
    ScopedInstall(Setter set, std::shared_ptr<T> fake) : set_(set), previous_(set(std::move(fake))) {}
    ~ScopedInstall() { set_(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Setter set_;
    std::shared_ptr<T> previous_;
};

}  // namespace sharpener::test
