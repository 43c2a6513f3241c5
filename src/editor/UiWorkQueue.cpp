#include "editor/UiWorkQueue.h"

#include <utility>

namespace sharpener {

void UiWorkQueue::push(Entry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::optional<UiWorkQueue::Entry> UiWorkQueue::tryPop() {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
}

std::size_t UiWorkQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace sharpener
