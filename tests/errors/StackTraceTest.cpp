/*
 * Tests how a caught error is turned into a trace: a header, the calls from the outermost inwards,
 * and the error's type and text at the end. A few functions with external linkage raise errors at
 * a known depth, and small helpers carry these out as exception_ptr, so that formatting happens
 * far from the throw. The trace must still name the place of the throw. An error that was never
 * thrown gets the chain of the reporting call instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "errors/StackTrace.h"

namespace sharpener {

// The outermost frame of every thread's chain.
#ifdef _WIN32
constexpr const char* kThreadStart = "BaseThreadInitThunk";
#else
// Only the beginning of the name, because glibc's start functions differ between versions, for
// example __libc_start_main and __libc_start_call_main.
constexpr const char* kThreadStart = "__libc_start";
#endif

// Outside the anonymous namespace: only functions with external linkage have exported names.
[[gnu::noinline]] void decodeTileHeaderForTraceTest(int tile) {
    // The number in the message lets the test tell the errors of the two threads apart.
    throw std::runtime_error("tile " + std::to_string(tile) + " has no header");
}

// The map is empty, so at() throws std::out_of_range; the trace must still show this function as
// the caller.
[[gnu::noinline]] void readCatalogValueForTraceTest() {
    // Raised inside the C++ library, not by our own throw statement.
    std::map<std::string, int>().at("missing");
}

// Gives the trace a second named frame, so that the order of the two can be checked. If either
// were inlined, its name would be lost.
[[gnu::noinline]] void loadTileForTraceTest(int tile) {
    decodeTileHeaderForTraceTest(tile);
    asm volatile("");  // keeps this frame from becoming a tail call
}

namespace {

// Lies in the anonymous namespace on purpose: the expected last line contains that part of the
// type name.
struct DecodeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The returned pointer keeps the thrown copy alive after the handler ends.
std::exception_ptr thrown(auto value) {
    try {
        throw value;
    } catch (...) {
        return std::current_exception();
    }
}

// getline swallows the line ends, so a closing '\n' adds no empty line here; the caller checks it
// separately.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(StackTrace, HeaderFirstErrorLastCallsIndentedBetween) {
    const std::string text = formatStackTrace(thrown(DecodeFailure("bad header")));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto all = lines(text);
    ASSERT_GE(all.size(), 3u) << text;
    EXPECT_EQ(all.front(), "Traceback (most recent call last):");
    EXPECT_EQ(all.back(), "sharpener::(anonymous namespace)::DecodeFailure: bad header");
    // Skips the header and the error line; the lines between must begin with two spaces.
    for (std::size_t i = 1; i + 1 < all.size(); ++i) EXPECT_EQ(all[i].rfind("  ", 0), 0u) << all[i];
}

TEST(StackTrace, DescribesErrorsOfEveryKind) {
    EXPECT_EQ(describeException(thrown(std::bad_alloc())), "std::bad_alloc: std::bad_alloc");
    // An int has a type name but no what(), so the text falls back; a null pointer has neither.
    EXPECT_EQ(describeException(thrown(42)), "int: unknown error");
    EXPECT_EQ(describeException(nullptr), "unknown error");
}

// Takes a plain function pointer, so lambdas passed in cannot capture, and the tile number is
// written inside them.
std::exception_ptr caught(void (*raise)()) {
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    // Reached only if nothing was raised.
    return nullptr;
}

// A missing part is reported together with the text, and the test goes on; npos then counts as a
// position after all others.
std::size_t positionOf(const std::string& text, const std::string& part) {
    const auto at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part << " missing from\n" << text;
    return at;
}

// The trace is written where the error is caught, but names where it was raised, outermost first.
TEST(StackTrace, NamesThePlaceOfTheThrowWhereverItIsReported) {
    const std::exception_ptr sameThread = caught([] { loadTileForTraceTest(7); });
    std::exception_ptr otherThread;
    // join makes the pointer safe to read here and shows that the error outlives its thread.
    std::thread([&] { otherThread = caught([] { loadTileForTraceTest(8); }); }).join();
    const std::exception_ptr insideLibrary = caught(readCatalogValueForTraceTest);

    // Both are formatted only after a later throw in this thread. The place must therefore belong
    // to each error; remembering just the latest throw would name the wrong one.
    for (const auto& [error, message] :
         {std::pair{sameThread, "tile 7 has no header"}, std::pair{otherThread, "tile 8 has no header"}}) {
        const std::string text = formatStackTrace(error);
        SCOPED_TRACE(text);
        const auto outer = positionOf(text, "sharpener::loadTileForTraceTest(int)");
        const auto inner = positionOf(text, "sharpener::decodeTileHeaderForTraceTest(int)");
        EXPECT_LT(outer, inner);
        EXPECT_LT(inner, positionOf(text, message));
        EXPECT_EQ(text.find("formatStackTrace"), std::string::npos) << "reported from the catch";
        EXPECT_EQ(text.find("__cxa_throw"), std::string::npos) << "the recorder is not part of the chain";
    }
    const std::string library = formatStackTrace(insideLibrary);
    EXPECT_LT(positionOf(library, "sharpener::readCatalogValueForTraceTest()"),
              positionOf(library, "std::out_of_range"));
}

TEST(StackTrace, ErrorMadeWithoutAThrowFallsBackToTheReportingChain) {
    const std::string text = formatStackTrace(std::make_exception_ptr(std::logic_error("made, not thrown")));
    const auto all = lines(text);
    ASSERT_GE(all.size(), 3u) << text;
    EXPECT_EQ(all.back(), "std::logic_error: made, not thrown");
    // No throw means no recorded place, so the chain of this very call is shown, back to the start
    // of the program.
    EXPECT_NE(text.find(kThreadStart), std::string::npos) << text;
}

TEST(StackTrace, CallChainRunsFromTheProgramStartToTheCaller) {
    const auto chain = captureCallChain();
    std::string shown;
    for (const auto& frame : chain) shown += frame + "\n";
    ASSERT_GE(chain.size(), 2u) << shown;
    // Searched for and not expected at index 0, since the system may put frames before it.
    const auto start = std::find_if(chain.begin(), chain.end(), [](const std::string& f) {
        return f.find(kThreadStart) != std::string::npos;
    });
    ASSERT_NE(start, chain.end()) << shown;
    EXPECT_LT(start - chain.begin(), static_cast<long>(chain.size()) - 1) << "outermost first\n" << shown;
    // The test body has no exported name, so its frame is recognised by the name of the
    // executable.
    EXPECT_NE(chain.back().find("test_errors"), std::string::npos) << "the caller is last\n" << shown;
}

}  // namespace
}  // namespace sharpener
