/*
 * Checks that withFallback returns the step's result, or on a throw the fallback, which may be a
 * plain value or a function called on demand. The debug log is captured to compare the reason
 * reported, and succeeded is checked as the variant that turns a throw into false.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "base/BestEffort.h"
#include "support/CapturedDebugLog.h"

namespace sharpener {
namespace {

TEST(WithFallback, AFailureGivesTheFallbackAndLogsItsReasonOnce) {
    struct Case {
        const char* name;
        std::function<std::optional<int>()> step;
        std::optional<int> answer;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"success", [] { return std::optional<int>(7); }, 7, {}},
        {"std::exception",
         []() -> std::optional<int> { throw std::runtime_error("flags/DE.png: no such file"); },
         std::nullopt,
         {"flag picture failed, fallback used: flags/DE.png: no such file"}},
        {"anything else",
         []() -> std::optional<int> { throw 42; },
         std::nullopt,
         {"flag picture failed, fallback used: unknown error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row keeps the previous row's lines out of the comparison.
        test::CapturedDebugLog log;
        EXPECT_EQ(withFallback("flag picture", std::nullopt, c.step), c.answer);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST(WithFallback, AFallbackFunctionRunsOnlyOnFailure) {
    int built = 0;
    const auto fallback = [&] {
        ++built;
        return std::string("default");
    };
    EXPECT_EQ(withFallback("x", fallback, [] { return std::string("read"); }), "read");
    // The counter shows that a default which is costly to build costs nothing on success.
    EXPECT_EQ(built, 0);
    EXPECT_EQ(withFallback("x", fallback, []() -> std::string { throw std::bad_alloc(); }), "default");
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(succeeded("y", [] { throw std::runtime_error("no"); }));
    EXPECT_TRUE(succeeded("y", [] {}));
}

}  // namespace
}  // namespace sharpener
