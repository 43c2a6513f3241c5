/*
 * Runs the DPI-awareness and application-id functions against a fake that records native calls as
 * text, then compares the recorded list. The fake's windowsSystem flag and its unavailable set
 * choose the path taken. A call named in unavailable is still recorded, so the lists show
 * attempts, not successes.
 */
#include <gtest/gtest.h>

#include "desktop/FakeNativeWindows.h"
#include "desktop/ProcessShell.h"

namespace sharpener::testing {
namespace {

// The unavailable set holds bare function names, while calls holds the full text with arguments,
// in the order made.
struct DpiCase {
    const char* name;
    bool windows;
    std::set<std::string> unavailable;
    std::vector<std::string> calls;
};

class DpiAwarenessTest : public ::testing::TestWithParam<DpiCase> {};

TEST_P(DpiAwarenessTest, PerMonitorFirstSystemWideAsFallback) {
    const auto& c = GetParam();
    FakeNativeWindows fake;
    fake.windowsSystem = c.windows;
    fake.unavailable = c.unavailable;
    _enable_windows_dpi_awareness(fake);
    // Comparing the whole list also proves that the fallback is not tried once the first call
    // works.
    EXPECT_EQ(fake.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, DpiAwarenessTest,
                         ::testing::Values(DpiCase{"per_monitor", true, {}, {"SetProcessDpiAwareness(2)"}},
                                           DpiCase{"no_shcore",
                                                   true,
                                                   {"SetProcessDpiAwareness"},
                                                   {"SetProcessDpiAwareness(2)", "SetProcessDPIAware()"}},
                                           DpiCase{"nothing_available",
                                                   true,
                                                   {"SetProcessDpiAwareness", "SetProcessDPIAware"},
                                                   {"SetProcessDpiAwareness(2)", "SetProcessDPIAware()"}},
                                           DpiCase{"not_windows", false, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppUserModelId, IsSetOnWindowsOnlyAndFailuresAreIgnored) {
    FakeNativeWindows fake;
    _set_windows_app_id(fake);
    EXPECT_EQ(
        fake.calls,
        (std::vector<std::string>{"SetCurrentProcessExplicitAppUserModelID(KRV.Sharpener.Application)"}));

    // The same fake is reused, so the old record is dropped; here a failing call just must not
    // throw.
    fake.calls.clear();
    fake.unavailable = {"SetCurrentProcessExplicitAppUserModelID"};
    EXPECT_NO_THROW(_set_windows_app_id(fake));

    FakeNativeWindows other;
    other.windowsSystem = false;
    _set_windows_app_id(other);
    EXPECT_TRUE(other.calls.empty());
}

}  // namespace
}  // namespace sharpener::testing
