/*
 * Holds matchesMemoryPattern and the pattern text KRV_MEMORY_PATTERN to the same table of
 * messages, so that neither can change alone on these cases. A separate test feeds the function a
 * very long input.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "errors/MemoryPattern.h"

namespace sharpener {
namespace {

TEST(MemoryPattern, AgreesWithTheRegularExpressionIgnoringCase) {
    const std::regex reference(std::string(KRV_MEMORY_PATTERN), std::regex::icase);
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"Unable to allocate 3.21 GiB for an array with shape (3, 16000, 18000)", true},
        {"Traceback ...\nMemoryError", true},
        {"std::bad_alloc", true},
        {"BAD ALLOC in native code", true},
        {"badalloc", false},
        {"CUDA failure: out of memory", true},
        {"Not enough memory resources are available", true},
        {"INSUFFICIENT MEMORY", true},
        {"Failed to allocate memory for requested buffer of size 123", true},
        {"error allocating 40 bytes", true},
        {"cannot allocate vector", true},
        {"HRESULT E_OUTOFMEMORY", true},
        {"outofmemory", false},
        {"DirectML device error 887A0005", true},
        {"0x887a0006 device hung", true},
        {"0x887a0007", false},
        {"DecompressionBombError: decompression bomb DOS attack", true},
        {"Image size (200000000 pixels) exceeds limit of 178956970 pixels", true},
        {"exceeds limit of pixels", false},
        {"exceeds limit of 12pixels", false},
        {"exceeds limit of 1 2 pixels", false},
        {"exceeds limit of exceeds limit of 5 pixels", true},
        {"Permission denied: 'C:\\out.png'", false},
        {"Speicher voll – für das Bild ist kein Platz (insufficient memory)", true},
        {"", false},
    };
    // Several rows differ by one detail: "bad alloc" needs its separator, "outofmemory" needs the
    // "E_" in front, and the limit needs one unbroken number with a space before "pixels". In the
    // row with "exceeds limit of" twice, the first occurrence leads nowhere and the search has to
    // go on to the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(matchesMemoryPattern(c.text), c.expected);
        EXPECT_EQ(std::regex_search(c.text, reference), c.expected);
    }
}

// Common std::regex implementations recurse along the input and can exhaust the stack on two
// million digits, so the reference expression is not used here.
TEST(MemoryPattern, AVeryLongRunOfDigitsIsMatchedWithoutTrouble) {
    const std::string digits(2'000'000, '7');
    EXPECT_TRUE(matchesMemoryPattern("exceeds limit of " + digits + " pixels"));
    // The mismatch shows only after the whole run of digits has been read.
    EXPECT_FALSE(matchesMemoryPattern("exceeds limit of " + digits + " bytes"));
}

}  // namespace
}  // namespace sharpener
