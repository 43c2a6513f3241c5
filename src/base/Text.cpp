/*
 * Trims white space, changes ASCII case and validates UTF-8, working directly on the bytes.
 * Trimming rests on two helpers: spaceAt measures a space going forwards, and spaceBefore steps
 * back to a lead byte and lets spaceAt judge it. The input is never modified; results are new
 * strings, lengths or a verdict.
 */
#include "base/Text.h"

#include <cstdint>

namespace sharpener {

namespace {

// The control characters 0x1C to 0x1F count as space, next to the blank and the range from tab to
// CR.
bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1c && c <= 0x1f);
}

bool isUnicodeSpace(char32_t cp) {
    return cp == 0x85 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

// Length of the white-space character that starts at pos, 0 if none.
std::size_t spaceAt(std::string_view text, std::size_t pos) {
    // pos must lie inside the text; whitespaceLengthAt checks this for callers outside.
    const auto c = static_cast<unsigned char>(text[pos]);
    if (isAsciiSpace(c)) return 1;
    if (c == 0xc2 && pos + 1 < text.size()) {
        const auto c1 = static_cast<unsigned char>(text[pos + 1]);
        // After the lead byte C2 the second byte equals the code point, so C2 A0 can be tested as
        // U+00A0 without decoding.
        return isUnicodeSpace(c1) ? 2 : 0;
    }
    if ((c == 0xe1 || c == 0xe2 || c == 0xe3) && pos + 2 < text.size()) {
        // Joins 4, 6 and 6 payload bits: E2 80 89 gives 0x2000 | 0 | 0x09 = U+2009, a space of
        // three bytes.
        const char32_t cp = (char32_t(c & 0x0f) << 12) | (char32_t(text[pos + 1] & 0x3f) << 6) |
                            char32_t(text[pos + 2] & 0x3f);
        return isUnicodeSpace(cp) ? 3 : 0;
    }
    return 0;
}

// Length of the white-space character that ends just before end, 0 if none.
std::size_t spaceBefore(std::string_view text, std::size_t end) {
    for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
        const std::size_t start = end - len;
        const auto lead = static_cast<unsigned char>(text[start]);
        if ((lead & 0xc0) == 0x80) continue;
        // spaceAt may read past end, into bytes already trimmed, so only a character of exactly
        // len bytes counts as ending here.
        return spaceAt(text, start) == len ? len : 0;
    }
    return 0;
}

}  // namespace

std::size_t whitespaceLengthAt(std::string_view text, std::size_t pos) {
    return pos < text.size() ? spaceAt(text, pos) : 0;
}

std::string trimText(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t len = spaceAt(text, begin);
        if (len == 0) break;
        begin += len;
    }
    std::size_t end = text.size();
    // Stopping at begin makes a text of nothing but white space come out empty.
    while (end > begin) {
        const std::size_t len = spaceBefore(text, end);
        if (len == 0) break;
        end -= len;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes of multi-byte UTF-8 characters lie outside a to z, so they pass through unchanged.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        char32_t cp;
        char32_t minimum;
        if ((c & 0xe0) == 0xc0) {
            extra = 1, cp = c & 0x1f, minimum = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2, cp = c & 0x0f, minimum = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3, cp = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end is invalid: E2 82 alone has n = 2, and 0 + 2 >= 2 rejects
        // it.
        if (i + extra >= n) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes
        // must reach.
        if (cp < minimum || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace sharpener
