#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace sharpener {

// Unbounded first-in first-out hand-over from worker threads to the UI thread.
class UiWorkQueue {
public:
    using Entry = std::function<void()>;

    void push(Entry entry);
    // Never waits: empty when nothing is queued.
    std::optional<Entry> tryPop();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
};

}  // namespace sharpener
