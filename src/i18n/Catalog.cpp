/*
 * Keeps texts in insertion order in a vector, with a map from key to position for lookup.
 */
#include "i18n/Catalog.h"

namespace sharpener {

Catalog::Catalog(std::initializer_list<Entry> entries) {
    for (const auto& [key, text] : entries) set(key, text);
}

const std::string* Catalog::find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void Catalog::set(std::string key, std::string text) {
    const auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(text);
        return;
    }
    // The index entry comes first: size() is still the new entry's position, and key has not been
    // moved from yet.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(text));
}

}  // namespace sharpener
