#pragma once
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sharpener {

// One language's texts: text key -> text, in file order (the reverse lookup depends on it).
class Catalog {
public:
    using Entry = std::pair<std::string, std::string>;

    Catalog() = default;
    Catalog(std::initializer_list<Entry> entries);

    // Null when the key is absent.
    const std::string* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // A new key goes to the end; an existing key takes the new text in its old place.
    void set(std::string key, std::string text);

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    bool operator==(const Catalog& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace sharpener
