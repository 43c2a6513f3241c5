/*
 * Follows the main window from its hidden start to the maximised state, by running the window
 * operations on a test host over simulated native windows and a manually advanced clock. A hook on
 * the simulated calls takes a snapshot of the toolkit window at the show and owner steps, so tests
 * can check order, opacity and geometry at the very moment of a step. Later groups cover the timed
 * zoom retries, restoring after dialogs, handle lookup, opening the input file and integrated
 * mode. The last test does without native calls and watches the first appearance through an event
 * filter.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "desktop/DesktopTestHost.h"
#include "desktop/FakeNativeWindows.h"
#include "desktop/NoOpNativeWindows.h"
#include "desktop/WorkArea.h"
#include "storage/Locations.h"
#include "support/ManualScheduler.h"
#include "support/ScopedInstall.h"
#include "ui/Scheduler.h"

namespace sharpener::testing {
namespace {

// The values appear in the recorded calls: "ShowWindow(100,3)" is the main window being maximised,
// "SetWindowLongPtr(100,-8,200)" is it receiving the top-level host as owner.
constexpr NativeHandle MAIN = 100;
constexpr NativeHandle HOST_TOP = 200;
constexpr NativeHandle HOST_CHILD = 201;
constexpr NativeHandle PRIMARY = 1;
constexpr NativeHandle SECOND = 2;

// What the window looked like to the toolkit when a native call was made.
struct Snapshot {
    std::string call;
    double opacity;
    QRect frame;
    QSize size;
    bool visible;
};

class RevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<ManualScheduler>();
        // The optional puts off the installation until the clock exists; as a plain member it
        // would have to happen during construction.
        schedulerInstall_.emplace(setScheduler, clock);
        fake = std::make_shared<FakeNativeWindows>();
        fake->addMonitor(PRIMARY, {0, 0, 1920, 1080}, {0, 0, 1920, 1040});
        // The second monitor starts where the first one ends and has a work area of 2560 x 1400,
        // so results on the two monitors cannot be confused.
        fake->addMonitor(SECOND, {1920, 0, 4480, 1440}, {1920, 0, 4480, 1400});
        auto& main = fake->addWindow(MAIN, PRIMARY);
        main.root = MAIN;
        // The host is a member and already built here, so its root widget can be linked to the
        // handle. Without this link the handle lookup gives 0.
        main.widget = host.root.get();
        fake->addWindow(HOST_TOP, SECOND).root = HOST_TOP;
        // The child reports the top-level host as its root, so an owner given as a child must lead
        // to handle 200.
        fake->addWindow(HOST_CHILD, SECOND).root = HOST_TOP;
        fake->onCall = [this](const std::string& call) {
            // Only steps that change the window are kept; queries such as IsZoomed stay in the
            // fake's own log.
            if (call.rfind("ShowWindow", 0) == 0 || call.rfind("SetWindowLongPtr", 0) == 0) {
                QWidget* w = host.root.get();
                // The hook runs before the fake applies the command, so a snapshot shows the
                // window as the toolkit had left it up to then.
                snapshots.push_back(
                    {call, w->windowOpacity(), w->frameGeometry(), w->size(), w->isVisible()});
            }
        };
        setNativeWindows(fake);
    }
    // Replaces the fake because its hook captures this fixture, which is about to go away.
    void TearDown() override { setNativeWindows(std::make_shared<NoOpNativeWindows>()); }

    std::vector<std::string> windowSteps() const {
        std::vector<std::string> steps;
        for (const auto& s : snapshots) steps.push_back(s.call);
        return steps;
    }
    const Snapshot& snapshotOf(const std::string& call) const {
        for (const auto& s : snapshots) {
            // Returns the first match, as a reference into snapshots, so it must not be used after
            // snapshots is cleared or grows.
            if (s.call == call) return s;
        }
        // Throwing fails the test with the name of the step, instead of comparing against an empty
        // snapshot.
        throw std::runtime_error("no call " + call);
    }

    std::shared_ptr<ManualScheduler> clock;
    std::optional<sharpener::test::ScopedInstall<Scheduler>> schedulerInstall_;
    std::shared_ptr<FakeNativeWindows> fake;
    DesktopTestHost host;
    std::vector<Snapshot> snapshots;
};

TEST_F(RevealTest, HidesNativelyWhileTinyAndTransparentAndShowsOnlyWhenMaximized) {
    host.owner = HOST_CHILD;
    host._open_main_window();

    EXPECT_EQ(host.languageApplied, 1);
    // The order matters: hide natively, attach the owner, maximise, and only then show. Showing
    // earlier would let the window be seen at its small size.
    EXPECT_EQ(windowSteps(), (std::vector<std::string>{"ShowWindow(100,0)", "SetWindowLongPtr(100,-8,200)",
                                                       "ShowWindow(100,3)", "ShowWindow(100,5)"}));

    const Snapshot& hidden = snapshotOf("ShowWindow(100,0)");
    EXPECT_EQ(hidden.opacity, 0.0);
    EXPECT_TRUE(hidden.visible);  // mapped for the toolkit, far away
    EXPECT_LT(hidden.frame.right(), -20000);
    EXPECT_LT(hidden.frame.bottom(), -20000);

    const Snapshot& maximizing = snapshotOf("ShowWindow(100,3)");
    EXPECT_EQ(maximizing.opacity, 0.0);
    // The normal size is set before maximising, as this is what a later restore returns to.
    EXPECT_EQ(maximizing.size, QSize(1280, 790));
    // On the second monitor this gives x = 1920 + 640 = 2560 and y = 610 / 2 = 305.
    EXPECT_EQ(maximizing.frame.topLeft(), QPoint(1920 + (2560 - 1280) / 2, (1400 - 790) / 2));

    // Opacity is back at 1 before the final show, so the window does not flash up transparent.
    EXPECT_EQ(snapshotOf("ShowWindow(100,5)").opacity, 1.0);
    EXPECT_EQ(host.root->windowOpacity(), 1.0);
    EXPECT_TRUE(host.root->isVisible());
    EXPECT_EQ(host._native_main_hwnd, MAIN);
    // The guard flag must be released at the end; while it is set, later attempts to maximise do
    // nothing.
    EXPECT_FALSE(host._applying_full_work_area);
}

struct PlacementCase {
    const char* name;
    long long owner;
    NativeRect primaryWork;
    QRect normal;           // centred normal geometry handed to Windows before maximising
    NativeHandle ownerSet;  // 0: no owner
    NativeHandle monitor;
};

class RevealPlacementTest : public RevealTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RevealPlacementTest, MaximizesOnTheRightMonitorWithCentredNormalGeometry) {
    const auto& c = GetParam();
    // Changed before opening, since the work area is read during the reveal.
    fake->monitors[PRIMARY].work = c.primaryWork;
    host.owner = c.owner;
    host._open_main_window();

    const Snapshot& maximizing = snapshotOf("ShowWindow(100,3)");
    // Takes the position from the frame and the size without it, matching how QWidget::move and
    // resize treat the frame.
    EXPECT_EQ(QRect(maximizing.frame.topLeft(), maximizing.size), c.normal);
    EXPECT_EQ(fake->windows[MAIN].owner, c.ownerSet);
    EXPECT_TRUE(fake->windows[MAIN].zoomed);
    EXPECT_EQ(fake->windows[MAIN].monitor, c.monitor);
    // An owner of 0 could also come from a call that sets 0, so this checks that no such call was
    // made.
    if (c.ownerSet == 0) {
        EXPECT_TRUE(fake->callsNamed({"SetWindowLongPtr"}).empty());
    }
}

// Centring on 1920 x 1040 gives (1920 - 1280) / 2 = 320 and (1040 - 790) / 2 = 125. A work area
// starting at x = 60 gives 60 + (1860 - 1280) / 2 = 350. The 1024 x 740 area is smaller than the
// normal size, so the window is cut down to it. Owners that are no window, such as 999 or -5,
// count as none and lead to the primary monitor.
INSTANTIATE_TEST_SUITE_P(
    Cases, RevealPlacementTest,
    ::testing::Values(
        PlacementCase{"standalone_primary", 0, {0, 0, 1920, 1040}, QRect(320, 125, 1280, 790), 0, PRIMARY},
        PlacementCase{
            "owner_top_level", HOST_TOP, {0, 0, 1920, 1040}, QRect(2560, 305, 1280, 790), HOST_TOP, SECOND},
        PlacementCase{"owner_child_counts_by_top_level",
                      HOST_CHILD,
                      {0, 0, 1920, 1040},
                      QRect(2560, 305, 1280, 790),
                      HOST_TOP,
                      SECOND},
        PlacementCase{"owner_no_window", 999, {0, 0, 1920, 1040}, QRect(320, 125, 1280, 790), 0, PRIMARY},
        PlacementCase{"negative_owner", -5, {0, 0, 1920, 1040}, QRect(320, 125, 1280, 790), 0, PRIMARY},
        PlacementCase{"small_work_area", 0, {0, 0, 1024, 740}, QRect(0, 0, 1024, 740), 0, PRIMARY},
        PlacementCase{
            "work_area_beside_taskbar", 0, {60, 0, 1920, 1080}, QRect(350, 145, 1280, 790), 0, PRIMARY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RevealTest, MonitorAt150PercentIsMeasuredInDeviceIndependentPixels) {
    // Windows reports 2880 x 1560 physical pixels; the toolkit places in 1920 x 1040.
    fake->monitors[PRIMARY] = {{0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5};
    host._open_main_window();
    const Snapshot& maximizing = snapshotOf("ShowWindow(100,3)");
    EXPECT_EQ(QRect(maximizing.frame.topLeft(), maximizing.size), QRect(320, 125, 1280, 790));
    EXPECT_TRUE(fake->windows[MAIN].zoomed);
    // The maximised window's physical rectangle fills the area: no restore-and-maximise again.
    EXPECT_FALSE(fake->called("ShowWindow(100,9)"));
}

TEST(DeviceIndependentArea, KeepsEachMonitorsCornerAndScalesDistancesFromIt) {
    struct Case {
        NativeRect work, monitor;
        double scale;
        WorkArea expected;
    };
    // Only distances from the monitor's corner are divided by the scale. In the second row the
    // left edge stays 1920, while the width becomes (5760 - 1920) / 2 = 1920 and the height 2100 /
    // 2 = 1050. A scale of 0 is treated as 1, so it cannot lead to a division by zero.
    for (const Case& c : {Case{{0, 0, 2880, 1560}, {0, 0, 2880, 1620}, 1.5, {0, 0, 1920, 1040, 1.5}},
                          Case{{1920, 0, 5760, 2100}, {1920, 0, 5760, 2160}, 2.0, {1920, 0, 1920, 1050, 2.0}},
                          Case{{60, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0, {60, 0, 1860, 1080, 1.0}},
                          Case{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 0.0, {0, 0, 1920, 1080, 1.0}}}) {
        EXPECT_EQ(deviceIndependentArea(c.work, c.monitor, c.scale), c.expected);
    }
}

TEST_F(RevealTest, OwnerWithoutRootAncestorIsItsOwnTopLevel) {
    // GetAncestor now answers 0, and the owner handle itself has to be used instead.
    fake->windows[HOST_TOP].root = 0;
    host.owner = HOST_TOP;
    host._open_main_window();
    EXPECT_EQ(fake->windows[MAIN].owner, HOST_TOP);
    // Flag 2 asks for the nearest monitor, and the handle is the owner's, not that of the main
    // window.
    EXPECT_TRUE(fake->called("MonitorFromWindow(200,2)"));
}

TEST_F(RevealTest, WithoutShowWindowTheWindowTakesTheWholeWorkArea) {
    // ShowWindow now throws when called. The toolkit has to place and show the window alone, while
    // the owner is still attached through the other call.
    fake->unavailable = {"ShowWindow"};
    host.owner = HOST_TOP;
    host._open_main_window();
    EXPECT_EQ(QRect(host.root->frameGeometry().topLeft(), host.root->size()), QRect(1920, 0, 2560, 1400));
    EXPECT_TRUE(host.root->isVisible());
    EXPECT_EQ(host.root->windowOpacity(), 1.0);
    EXPECT_EQ(fake->windows[MAIN].owner, HOST_TOP);
}

TEST_F(RevealTest, MissingWorkAreaFallsBackToTheWholeScreen) {
    // With no monitors the work area query has no result, so the size has to come from the
    // toolkit's primary screen.
    fake->monitors.clear();
    fake->unavailable = {"ShowWindow"};
    host._open_main_window();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(QRect(host.root->frameGeometry().topLeft(), host.root->size()), QRect(QPoint(0, 0), screen));
}

TEST_F(RevealTest, ZoomRetriesRunAfterTheRevealAndRequestRenders) {
    host._open_main_window();
    // Four retries are queued by the reveal, but none has run yet, so the zoom does not count as
    // done.
    EXPECT_EQ(clock->dueTimes(), (std::vector<long long>{50, 300, 1000, 2500}));
    EXPECT_FALSE(host._krv_zoom_done);
    clock->advance(50);
    EXPECT_TRUE(host._krv_zoom_done);
    EXPECT_EQ(host.renders, 1);
    // The clock now stands at 2550, past the last retry at 2500. The remaining three still request
    // a render although the zoom was already done.
    clock->advance(2500);
    EXPECT_EQ(host.renders, 4);
}

struct ToleranceCase {
    long shrinkWidth;
    long shrinkHeight;
    bool remaximized;
};

class ZoomToleranceTest : public RevealTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(ZoomToleranceTest, RemaximizesOnlyWhenMoreThanTwentyPixelsShort) {
    const auto& c = GetParam();
    host._open_main_window();
    // Maximising had set the rectangle to the full work area. This makes it fall short by the
    // given amounts before the first retry reads it.
    fake->windows[MAIN].rect = NativeRect{0, 0, 1920 - c.shrinkWidth, 1040 - c.shrinkHeight};
    // Drops the steps of the opening, so only those of the retry are compared.
    snapshots.clear();
    clock->advance(50);
    // Restoring first is part of the repair: the window is already maximised, so the sequence is
    // restore, then maximise.
    const std::vector<std::string> expected =
        c.remaximized ? std::vector<std::string>{"ShowWindow(100,9)", "ShowWindow(100,3)"}
                      : std::vector<std::string>{};
    EXPECT_EQ(windowSteps(), expected);
    EXPECT_TRUE(host._krv_zoom_done);
}

// A width of 1900 against 1920 is 20 short and accepted, while 1899 is 21 short and repaired.
// Either dimension alone is enough. The negative row stands for a window larger than its area,
// which needs no repair.
INSTANTIATE_TEST_SUITE_P(Cases, ZoomToleranceTest,
                         ::testing::Values(ToleranceCase{0, 0, false}, ToleranceCase{20, 20, false},
                                           ToleranceCase{21, 0, true}, ToleranceCase{0, 21, true},
                                           ToleranceCase{-16, -16, false}));

TEST_F(RevealTest, ZoomRetryThatCannotReadTheRectangleLeavesTheNextOneToTry) {
    host._open_main_window();
    // Reading the rectangle throws, which must neither escape from the retry, nor mark the zoom as
    // done, nor request a render.
    fake->unavailable = {"GetWindowRect"};
    clock->advance(50);
    EXPECT_FALSE(host._krv_zoom_done);
    EXPECT_EQ(host.renders, 0);
    fake->unavailable.clear();
    // 50 + 250 reaches the second retry at 300, which succeeds now that the call works again.
    clock->advance(250);
    EXPECT_TRUE(host._krv_zoom_done);
    EXPECT_EQ(host.renders, 1);
}

TEST_F(RevealTest, NativeDialogRestoresAWindowTheUserHadRestored) {
    host.owner = HOST_TOP;
    host._open_main_window();
    clock->advance(2500);
    // The user restores the window to its normal size.
    fake->windows[MAIN].zoomed = false;
    // Both views of the state must agree: the fake's flag was cleared above, and the toolkit has
    // to stop reporting a maximised window too.
    host.root->setWindowState(Qt::WindowNoState);
    snapshots.clear();

    host._restore_after_native_dialog();
    // There is no restore step, since the window is neither minimised nor zoomed. The snapshot
    // also shows that the centred normal geometry was in place before maximising.
    EXPECT_EQ(windowSteps(), (std::vector<std::string>{"ShowWindow(100,3)"}));
    EXPECT_EQ(QRect(snapshots[0].frame.topLeft(), snapshots[0].size), QRect(2560, 305, 1280, 790));
    EXPECT_TRUE(fake->windows[MAIN].zoomed);
}

TEST_F(RevealTest, MinimizedWindowIsRestoredBeforeMaximizing) {
    host._open_main_window();
    fake->windows[MAIN].zoomed = false;
    // A minimised window takes the restore command first, unlike the merely restored window in the
    // test before.
    fake->windows[MAIN].iconic = true;
    snapshots.clear();
    host._ensure_main_window_maximized();
    EXPECT_EQ(windowSteps(), (std::vector<std::string>{"ShowWindow(100,9)", "ShowWindow(100,3)"}));
}

TEST_F(RevealTest, EnsureDoesNothingWhileAlreadyAtWorkOrWhenSettledAndMaximized) {
    host._open_main_window();
    // The native side reports a window that is not maximised, so only the two early exits below
    // can explain why nothing is called.
    fake->windows[MAIN].zoomed = false;
    fake->calls.clear();

    // Guards against re-entry: while the work area is being applied, a nested call has to leave at
    // once.
    host._applying_full_work_area = true;
    host._ensure_main_window_maximized();
    EXPECT_TRUE(fake->calls.empty());

    host._applying_full_work_area = false;
    // With the zoom done and the toolkit reporting a maximised window, not even a query such as
    // IsZoomed is made, because calls stays empty.
    host._krv_zoom_done = true;
    host.root->setWindowState(Qt::WindowMaximized);
    host._ensure_main_window_maximized();
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(RevealTest, HandleLookupIsCachedOnlyWhenItSucceeds) {
    fake->windows[MAIN].widget = nullptr;
    EXPECT_EQ(host._main_window_hwnd(), 0);
    // A failed lookup must not be stored, otherwise the window would be without a handle for good.
    EXPECT_EQ(host._native_main_hwnd, 0);
    fake->windows[MAIN].widget = host.root.get();
    EXPECT_EQ(host._main_window_hwnd(), MAIN);
    fake->windows[MAIN].alive = false;
    EXPECT_EQ(host._main_window_hwnd(), MAIN);  // a cached handle is not checked again
}

TEST_F(RevealTest, OwnerIsNotAttachedToAWindowWithoutHandle) {
    // Breaks the link between handle and widget, so the lookup gives 0 and the native steps have
    // nothing to act on.
    fake->windows[MAIN].widget = nullptr;
    host.owner = HOST_TOP;
    host._open_main_window();
    EXPECT_TRUE(fake->callsNamed({"SetWindowLongPtr", "ShowWindow"}).empty());
    // Without a handle the toolkit places the window on the owner's work area.
    EXPECT_EQ(QRect(host.root->frameGeometry().topLeft(), host.root->size()), QRect(1920, 0, 2560, 1400));
    EXPECT_TRUE(host.root->isVisible());
}

TEST_F(RevealTest, InputFileIsOpenedAtTheNextIdleMomentWithTildeExpanded) {
    host.input = "~/photos/in.png";
    host._open_main_window();
    // Opening is put off until the window is up; it must not happen within the reveal itself.
    EXPECT_TRUE(host.opened.empty());
    clock->runIdle();
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], utf8FromPath(homeDirectory() / "photos" / "in.png"));
}

TEST_F(RevealTest, InputFileIsNotOpenedOverALoadedImage) {
    host.input = "/tmp/in.png";
    // The path is valid input here; only the loaded image keeps it from being opened.
    host.imageLoaded = true;
    host._open_main_window();
    clock->runIdle();
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(RevealTest, IntegratedModeHidesTheFlagBar) {
    host.integrated = true;
    host._open_main_window();
    EXPECT_TRUE(host.languageBar->isHidden());

    DesktopTestHost standalone;
    // Handle 100 now belongs to the second host. Snapshots still look at the fixture's own host,
    // so this part checks only the flag bar.
    fake->windows[MAIN].widget = standalone.root.get();
    standalone._open_main_window();
    EXPECT_FALSE(standalone.languageBar->isHidden());
}

TEST_F(RevealTest, IntegratedModeWithoutFlagBarIsFine) {
    host.integrated = true;
    delete host.languageBar;
    // Deleting the bar removes it from root's children, and the null makes the hook report that
    // there is none.
    host.languageBar = nullptr;
    host._open_main_window();
    EXPECT_TRUE(host.root->isVisible());
}

// Watches the first time the window appears for the toolkit.
class FirstShowProbe : public QObject {
public:
    bool seen = false;
    double opacity = -1;
    QRect frame;
    QSize size;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Only the first Show event counts; later ones would overwrite the state the window first
        // appeared in.
        if (event->type() == QEvent::Show && !seen) {
            auto* widget = static_cast<QWidget*>(object);
            seen = true;
            opacity = widget->windowOpacity();
            frame = widget->frameGeometry();
            size = widget->size();
        }
        // Returning false passes the event on, so watching does not change how the window behaves.
        return false;
    }
};

TEST(RevealWithoutNativeCalls, FirstAppearsMaximisedAtTheScreensSize) {
    auto clock = std::make_shared<ManualScheduler>();
    // Declared before host, so the manual clock stays installed until the host is destroyed.
    const sharpener::test::ScopedInstall<Scheduler> installed(setScheduler, clock);
    setNativeWindows(std::make_shared<NoOpNativeWindows>());
    DesktopTestHost host;
    // An owner is given although no native call can use it; the result must be the same as without
    // one.
    host.owner = 12345;
    FirstShowProbe probe;
    // Installed before opening, since the first Show event comes during the call.
    host.root->installEventFilter(&probe);

    host._open_main_window();

    // No transparency without a compositor: the first mapped frame must already be the final one.
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(probe.size, QGuiApplication::primaryScreen()->geometry().size());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(QRect(host.root->frameGeometry().topLeft(), host.root->size()), QRect(QPoint(0, 0), screen));
    EXPECT_EQ(host.root->windowOpacity(), 1.0);
    EXPECT_TRUE(host.root->isVisible());
    EXPECT_EQ(host._main_window_hwnd(), 0);

    clock->advance(2500);
    // The retries finish without a native handle as well, so the zoom is settled and renders are
    // requested as on Windows.
    EXPECT_TRUE(host._krv_zoom_done);
    EXPECT_TRUE(host.root->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(host.renders, 4);
    host.root->removeEventFilter(&probe);
}

}  // namespace
}  // namespace sharpener::testing
