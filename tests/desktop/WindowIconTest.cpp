/*
 * Tests how a window gets its icon, both through Qt and through native calls, and how the native
 * part is repeated by timers. A fake records the native calls and a manual clock fires the timers
 * when a test advances it, so no real time passes. Loaded icon handles collect in the global
 * NATIVE_ICON_HANDLES, which the fixture clears before each test because the checks count its
 * entries. The last tests cover the search for the icon file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "desktop/DesktopConstants.h"
#include "desktop/FakeNativeWindows.h"
#include "desktop/NoOpNativeWindows.h"
#include "desktop/WindowIcon.h"
#include "support/ManualScheduler.h"
#include "support/ScopedInstall.h"
#include "ui/Scheduler.h"

namespace sharpener::testing {
namespace {

namespace fs = std::filesystem;

constexpr NativeHandle FRAME = 300;
constexpr NativeHandle TOP = 301;

class WindowIconTest : public ::testing::Test {
protected:
    // The clock is installed before a test schedules anything. The icon is written as a real ICO
    // file, since Qt has to load it too. The widget is registered as window 300 with root 301, so
    // a message that reaches 301 proves that the root was looked up.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        clock = std::make_shared<ManualScheduler>();
        schedulerInstall_.emplace(setScheduler, clock);
        icon = fs::path(folder.path().toStdString()) / "_KRV_icon.ico";
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString(icon.string()), "ICO"));
        window = std::make_unique<QWidget>();
        auto& entry = fake.addWindow(FRAME);
        entry.root = TOP;
        entry.widget = window.get();
        fake.addWindow(TOP).root = TOP;
        NATIVE_ICON_HANDLES.clear();
    }

    // The lambda holds its own copy of the path, so timers that ask for it later do not depend on
    // the fixture.
    IconPathSource iconSource() const {
        return [path = icon] { return path; };
    }
    std::vector<std::string> iconCalls() const { return fake.callsNamed({"LoadImage", "SendMessage"}); }

    // Members are destroyed in reverse order: the window goes first, while the fake that points to
    // it and the folder with its icon still exist.
    QTemporaryDir folder;
    std::shared_ptr<ManualScheduler> clock;
    std::optional<sharpener::test::ScopedInstall<Scheduler>> schedulerInstall_;
    FakeNativeWindows fake;
    fs::path icon;
    std::unique_ptr<QWidget> window;
};

// The metrics are what the fake system reports and the sizes are what must be loaded. A metric of
// 0 means no answer, and 16 or 32 takes its place.
struct SizeCase {
    int smallMetric;
    int largeMetric;
    int smallSize;
    int largeSize;
};

class NativeIconSizeTest : public WindowIconTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(NativeIconSizeTest, LoadsSmallThenLargeAndSendsThemToTheTopLevelWindow) {
    const auto& c = GetParam();
    fake.systemMetrics = {{kSmCxSmIcon, c.smallMetric}, {kSmCxIcon, c.largeMetric}};
    EXPECT_TRUE(_set_native_window_icon(fake, window.get(), icon));
    const std::string s = std::to_string(c.smallSize);
    const std::string l = std::to_string(c.largeSize);
    // Each icon is sent before the next one is loaded. The fake numbers its handles from 9001, so
    // the small icon is 9001 with message argument 0 and the large one 9002 with argument 1.
    EXPECT_EQ(iconCalls(),
              (std::vector<std::string>{
                  "LoadImage(1," + s + "," + s + ",16,_KRV_icon.ico)", "SendMessage(301,128,0,9001)",
                  "LoadImage(1," + l + "," + l + ",16,_KRV_icon.ico)", "SendMessage(301,128,1,9002)"}));
    EXPECT_EQ(NATIVE_ICON_HANDLES, (std::vector<NativeHandle>{9001, 9002}));
}

// The last case shows that the sizes fall back separately: 24 is kept for the small icon while the
// large one becomes 32.
INSTANTIATE_TEST_SUITE_P(Cases, NativeIconSizeTest,
                         ::testing::Values(SizeCase{0, 0, 16, 32}, SizeCase{20, 40, 20, 40},
                                           SizeCase{24, 0, 24, 32}));

TEST_F(WindowIconTest, NativeIconFailsWhenNothingLoadsOrTheCallsAreMissing) {
    fake.iconsLoadable = false;
    EXPECT_FALSE(_set_native_window_icon(fake, window.get(), icon));
    EXPECT_TRUE(fake.callsNamed({"SendMessage"}).empty());

    // Now the small icon loads but sending it fails. The attempt ends there, which leaves one
    // handle instead of two.
    fake.iconsLoadable = true;
    fake.unavailable = {"SendMessage"};
    EXPECT_FALSE(_set_native_window_icon(fake, window.get(), icon));
    EXPECT_EQ(NATIVE_ICON_HANDLES.size(), 1u);  // loaded before the failure, kept for good
}

TEST_F(WindowIconTest, WindowWithoutOwnRootReceivesTheIconsItself) {
    // A root of 0 stands for no answer, so the window's own handle 300 is used.
    fake.windows[FRAME].root = 0;
    EXPECT_TRUE(_set_native_window_icon(fake, window.get(), icon));
    EXPECT_EQ(fake.callsNamed({"SendMessage"}).front(), "SendMessage(300,128,0,9001)");
}

TEST_F(WindowIconTest, ApplySetsToolkitDefaultAndNativeIcons) {
    // The application icon is global and may be left over from another test; it is emptied so that
    // the check below proves something.
    QApplication::setWindowIcon(QIcon());
    EXPECT_TRUE(_apply_windows_program_icon(fake, window.get(), iconSource()));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(NATIVE_ICON_HANDLES.size(), 2u);
}

TEST_F(WindowIconTest, MissingIconFileKeepsTheToolkitIconAndMakesNoNativeCall) {
    const IconPathSource missing = [this] { return icon.parent_path() / "absent.ico"; };
    EXPECT_FALSE(_apply_windows_program_icon(fake, window.get(), missing));
    _schedule_windows_program_icon(fake, window.get(), missing);
    // Goes past 2500, the latest delay used for an existing icon, so a timer started by mistake
    // would show up as a call.
    clock->advance(3000);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(WindowIconTest, ReappliesOnlyTheNativeIconOnFourTimers) {
    _schedule_windows_program_icon(fake, window.get(), iconSource());
    EXPECT_EQ(fake.callsNamed({"LoadImage"}).size(), 2u);
    EXPECT_EQ(clock->dueTimes(), (std::vector<long long>{120, 400, 1000, 2500}));
    // Emptied on purpose: if a timer set the Qt icon again, the last check would see it.
    QApplication::setWindowIcon(QIcon());
    clock->advance(2500);
    // Two loads at once plus two for each of the four timers make 10.
    EXPECT_EQ(fake.callsNamed({"LoadImage"}).size(), 10u);
    EXPECT_EQ(NATIVE_ICON_HANDLES.size(), 10u);
    EXPECT_TRUE(QApplication::windowIcon().isNull());  // the default icon is not set again
}

TEST_F(WindowIconTest, TimersFindADestroyedWindowGoneAndDoNothing) {
    _schedule_windows_program_icon(fake, window.get(), iconSource());
    // At 300 just the timer due at 120 has fired, so there are 2 + 2 = 4 loads.
    clock->advance(300);
    EXPECT_EQ(fake.callsNamed({"LoadImage"}).size(), 4u);
    window.reset();
    fake.calls.clear();
    // The clock moves on from 300 to 2800, past the timers at 400, 1000 and 2500. They were given
    // a plain pointer to a window that is now gone and must notice that before using it. The four
    // handles stay in the list.
    clock->advance(2500);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(NATIVE_ICON_HANDLES.size(), 4u);
}

TEST_F(WindowIconTest, WithoutNativeCallsOnlyTheToolkitIconIsSet) {
    NoOpNativeWindows none;
    QApplication::setWindowIcon(QIcon());
    _schedule_windows_program_icon(none, window.get(), iconSource());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(clock->pending().empty());
    // Without native calls the result is true even for a path that does not exist, so the caller
    // sees no failure.
    EXPECT_TRUE(
        _apply_windows_program_icon(none, window.get(), [] { return fs::path("/nonexistent/x.ico"); }));
}

TEST_F(WindowIconTest, IconPathIsTheFirstExistingCandidateElseTheFirst) {
    const fs::path dir = icon.parent_path();
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    fs::create_directory(dir / "c");
    fs::create_directory(dir / "c" / "_KRV_icon.ico");  // a folder of that name does not count
    std::ofstream(dir / "b" / "_KRV_icon.ico") << "x";
    const std::vector<fs::path> candidates{dir / "a" / "_KRV_icon.ico", dir / "c" / "_KRV_icon.ico",
                                           dir / "b" / "_KRV_icon.ico"};
    // Folder a is empty and c holds just a directory of that name, so the third candidate wins.
    // Without it none qualifies and the first is returned, even though it does not exist.
    EXPECT_EQ(_icon_path(candidates), dir / "b" / "_KRV_icon.ico");
    EXPECT_EQ(_icon_path({candidates[0], candidates[1]}), candidates[0]);
}

TEST(IconCandidates, ProgramFolderFirstThenWorkingDirectory) {
    const auto candidates = _icon_candidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[1], fs::current_path() / "_KRV_icon.ico");
    EXPECT_EQ(candidates[0].filename(), "_KRV_icon.ico");
}

}  // namespace
}  // namespace sharpener::testing
