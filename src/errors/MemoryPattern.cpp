#include "errors/MemoryPattern.h"

#include <array>
#include <string>

namespace sharpener {
namespace {

// Every alternative but the pixel limit is a plain text ("bad[_ ]alloc" spelt out twice).
constexpr std::array<std::string_view, 14> LITERALS{
    "unable to allocate", "memoryerror",       "bad_alloc",           "bad alloc",
    "out of memory",      "not enough memory", "insufficient memory", "failed to allocate",
    "error allocating",   "cannot allocate",   "e_outofmemory",       "887a0005",
    "887a0006",           "decompression bomb"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "exceeds limit of " followed by one or more digits and " pixels".
bool hasPixelLimit(const std::string& lower) {
    constexpr std::string_view head = "exceeds limit of ";
    constexpr std::string_view tail = " pixels";
    for (auto pos = lower.find(head); pos != std::string::npos; pos = lower.find(head, pos + 1)) {
        std::size_t end = pos + head.size();
        const std::size_t digits = end;
        while (end < lower.size() && isDigit(lower[end])) ++end;
        if (end > digits && lower.compare(end, tail.size(), tail) == 0) return true;
    }
    return false;
}

}  // namespace

bool matchesMemoryPattern(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (auto literal : LITERALS) {
        if (lower.find(literal) != std::string::npos) return true;
    }
    return hasPixelLimit(lower);
}

}  // namespace sharpener
