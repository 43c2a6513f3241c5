/*
 * Expands placeholders in one left-to-right scan that copies into a separate output and never
 * reads inserted values again.
 */
#include "i18n/Placeholders.h"

namespace sharpener {

std::string fill_placeholders(std::string_view text, const PlaceholderValues& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '{') {
            const PlaceholderValues::value_type* match = nullptr;
            for (const auto& entry : values) {
                const std::string& name = entry.first;
                // At a final brace pos + 1 equals the size, which compare still accepts; the
                // bounds check then precedes the read of the closing brace.
                if (text.compare(pos + 1, name.size(), name) == 0 && pos + 1 + name.size() < text.size() &&
                    text[pos + 1 + name.size()] == '}') {
                    match = &entry;
                    // With duplicate names the first entry wins.
                    break;
                }
            }
            if (match != nullptr) {
                out += match->second;
                pos += match->first.size() + 2;
                continue;
            }
        }
        out += text[pos];
        ++pos;
    }
    return out;
}

}  // namespace sharpener
