#pragma once
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace sharpener {

// Qt must never see a C++ exception: every slot, timer and idle callback runs through here.
using CallbackErrorHandler = std::function<void(std::exception_ptr)>;

// Replaces the handler; the default writes the error to standard error.
void setCallbackErrorHandler(CallbackErrorHandler handler);
void reportCallbackError(std::exception_ptr error) noexcept;
void runGuarded(const std::function<void()>& fn) noexcept;

// Wraps a callable for use as a Qt slot; signal arguments the callable does not take are dropped.
template <class F>
auto guarded(F fn) {
    return [fn = std::move(fn)](auto&&... args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        });
    };
}

}  // namespace sharpener
