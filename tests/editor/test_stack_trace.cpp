/*
 * Checks the text made from a caught exception and the list of calls that leads to a point in the
 * program. Each exception is really thrown and caught before it is described, except for one null
 * pointer. The formatted text is then split into lines and judged by position, because the calls
 * in the middle differ between builds while the first and last lines are fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/StackTrace.h"

namespace sharpener {
namespace {

struct DecodeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The static type of the argument is the type thrown, so 42 arrives as an int. The returned
// pointer keeps the exception alive after the handler has ended.
std::exception_ptr thrown(auto value) {
    try {
        throw value;
    } catch (...) {
        return std::current_exception();
    }
}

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
    // A search from position 0 backwards can match only at the start, so this tests the indent of
    // the lines between header and error.
    for (std::size_t i = 1; i + 1 < all.size(); ++i) EXPECT_EQ(all[i].rfind("  ", 0), 0u) << all[i];
}

TEST(StackTrace, DescribesErrorsOfEveryKind) {
    EXPECT_EQ(describeException(thrown(std::bad_alloc())), "std::bad_alloc: std::bad_alloc");
    EXPECT_EQ(describeException(thrown(42)), "int: unknown error");
    EXPECT_EQ(describeException(nullptr), "unknown error");
}

TEST(StackTrace, CallChainRunsFromTheProgramStartToTheCaller) {
    const auto chain = captureCallChain();
    std::string shown;
    for (const auto& frame : chain) shown += frame + "\n";
    ASSERT_GE(chain.size(), 2u) << shown;
    const auto start = std::find_if(chain.begin(), chain.end(), [](const std::string& f) {
        return f.find("__libc_start") != std::string::npos;
    });
    ASSERT_NE(start, chain.end()) << shown;
    // The start routine must have at least one frame after it.
    EXPECT_LT(start - chain.begin(), static_cast<long>(chain.size()) - 1) << "outermost first\n" << shown;
    EXPECT_NE(chain.back().find("test_editor"), std::string::npos) << "the caller is last\n" << shown;
}

}  // namespace
}  // namespace sharpener
