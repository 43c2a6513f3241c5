/*
 * Walks through the text one UTF-8 sequence at a time and builds a copy in which control
 * characters and undecodable bytes are written as escapes. decodeAt judges the bytes, isControl
 * judges the resulting code point, and terminalText copies or escapes accordingly.
 */
#include "cli/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace sharpener {

namespace {

// Length of the valid UTF-8 sequence at `at` and its code point; 0 when the bytes there are
// not one.
std::size_t decodeAt(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The shift strips the length bits from the lead byte. E2 80 AE has length 3 and mask 0x0F, so
    // it starts at 0x2, becomes 0x80 and ends as 0x202E.
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Smallest code point that needs each length, so overlong forms fail: C0 80 decodes to 0,
    // below 0x80.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isControl(std::uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char escape[16];
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = decodeAt(text, at, codePoint);
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02x",
                          static_cast<unsigned>(static_cast<std::uint8_t>(text[at])));
            out += escape;
            // Only one byte is skipped, so a good character after a broken lead survives: C3 41
            // gives "\xc3A".
            ++at;
            continue;
        }
        if (isControl(codePoint)) {
            std::snprintf(escape, sizeof escape, codePoint < 0x80 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(codePoint));
            out += escape;
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

}  // namespace sharpener
