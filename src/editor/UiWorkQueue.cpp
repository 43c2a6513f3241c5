/*
 * Keeps callbacks in a list behind one mutex. Nodes are built before the lock is taken and then
 * spliced in, so no push allocates while holding it.
 */
#include "editor/UiWorkQueue.h"

#include <utility>

namespace sharpener {

void UiWorkQueue::push(Entry entry) {
    std::list<Entry> node;
    node.push_back(std::move(entry));
    std::lock_guard lock(mutex_);
    entries_.splice(entries_.end(), node);
}

UiWorkQueue::Reserved UiWorkQueue::reserve(Entry entry) {
    Reserved reserved;
    reserved.node_.push_back(std::move(entry));
    return reserved;
}

void UiWorkQueue::push(Reserved& reserved) noexcept {
    std::lock_guard lock(mutex_);
    entries_.splice(entries_.end(), reserved.node_);
}

std::optional<UiWorkQueue::Entry> UiWorkQueue::tryPop() {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    // Moved out under the lock, so the caller runs it unlocked and the callback may itself push.
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
}

std::size_t UiWorkQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace sharpener
