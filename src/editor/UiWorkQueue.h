#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "base/BestEffort.h"

namespace sharpener {

// Unbounded first-in first-out hand-over from worker threads to the UI thread.
class UiWorkQueue {
public:
    using Entry = std::function<void()>;

    // An entry made ahead on the UI thread, which a worker hands over without allocating: for
    // results that must arrive (a job's completion, a blend's result) even when memory runs
    // out at that moment.
    class Reserved {
    public:
        Reserved() = default;

    private:
        friend class UiWorkQueue;
        std::list<Entry> node_;
    };

    void push(Entry entry);
    // May throw std::bad_alloc; the entry is not queued yet.
    Reserved reserve(Entry entry);
    // Never allocates. An empty or already pushed reservation adds nothing.
    void push(Reserved& reserved) noexcept;
    // Never waits: empty when nothing is queued.
    std::optional<Entry> tryPop();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::list<Entry> entries_;
};

// Any thread: function runs later on the UI thread with copies of the arguments. Out of memory
// while queueing drops the call; the caller goes on.
template <class F, class... Args>
void postCall(UiWorkQueue& queue, F&& function, Args&&... arguments) noexcept {
    bestEffort([&] {
        queue.push([function = std::forward<F>(function),
                    values = std::make_tuple(std::forward<Args>(arguments)...)]() mutable {
            std::apply(function, values);
        });
    });
}

}  // namespace sharpener
