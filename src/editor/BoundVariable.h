#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sharpener {

// A value that widgets show and edit: setting it updates every bound widget. Listeners run on the
// UI thread, in the order they subscribed.
template <class T>
class BoundVariable {
public:
    using Listener = std::function<void(const T&)>;

    BoundVariable() = default;
    explicit BoundVariable(T initial) : value_(std::move(initial)) {}
    BoundVariable(const BoundVariable&) = delete;
    BoundVariable& operator=(const BoundVariable&) = delete;

    const T& get() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        // A listener may subscribe further listeners; iterate over a snapshot.
        const auto listeners = listeners_;
        for (const auto& entry : listeners) entry.second(value_);
    }

    int subscribe(Listener listener) {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }

    void unsubscribe(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }

private:
    T value_{};
    int lastId_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
};

using TextVariable = BoundVariable<std::string>;
using DoubleVariable = BoundVariable<double>;

}  // namespace sharpener
