#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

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

}  // namespace sharpener
