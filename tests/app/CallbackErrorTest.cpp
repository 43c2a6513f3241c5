/*
 * Checks that an exception escaping a button or timer callback is reported and leaves the window
 * usable. The fixture's button runs its action through guarded(), and nextFailure decides at each
 * click whether that action throws. The report is then looked for in three places: standard error,
 * the startup log file and the recorded error boxes. The app is started before an error is raised,
 * because the tests expect the box to have its window as parent.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <stdexcept>
#include <string>

#include "AppTestSupport.h"
#include "editor/PanelTestAccess.h"
#include "errors/ErrorTexts.h"
#include "ui/CallbackGuard.h"

namespace sharpener {

// External linkage, so that the trace can name it.
[[gnu::noinline]] void applyStrengthForCallbackTest(const std::string& what) {
    throw std::runtime_error("strength failed: " + what);
}

namespace testing {
namespace {

class CallbackErrors : public AppTest {
protected:
    // A button of the window whose action raises until told otherwise.
    QPushButton* failingButton(TestApp& app) {
        auto* button = new QPushButton(&app);
        // The lambda takes no arguments, so guarded() drops the checked flag that clicked sends.
        QObject::connect(button, &QPushButton::clicked, guarded([this] {
                             // Counted before the throw, so a failing click counts as well.
                             ++actions;
                             if (!nextFailure.empty()) applyStrengthForCallbackTest(nextFailure);
                         }));
        return button;
    }

    int actions = 0;
    // Read at click time: empty lets the action succeed, other text becomes the end of the error
    // message.
    std::string nextFailure;
};

TEST_F(CallbackErrors, ActionThatRaisesIsLoggedAndReportedAndTheProgramGoesOn) {
    CommandLineOptions options;
    options.language = "DE";
    TestApp& app = startApp(options);
    QPushButton* button = failingButton(app);

    nextFailure = "first";
    ::testing::internal::CaptureStderr();
    button->click();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string log = readFile(startupLog());
    EXPECT_EQ(err, log);
    EXPECT_EQ(log.rfind("Traceback (most recent call last):\n", 0), 0u) << log;
    const auto helper = log.find("sharpener::applyStrengthForCallbackTest");
    EXPECT_NE(helper, std::string::npos) << log;
    // The throwing function has to stand above the final error line, as in a trace that ends with
    // the exception.
    EXPECT_LT(helper, log.find("std::runtime_error: strength failed: first")) << log;

    const auto boxes = errorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().parent, &app);
    EXPECT_EQ(boxes.front().title, textOf("program_error_title", "DE"));
    // The friendly German text and where the details went; never the raw trace.
    const std::string generic(errorTextsFor("DE").generic);
    EXPECT_EQ(boxes.front().message.rfind(generic + "\n\nDetails für den Support:\n", 0), 0u)
        << boxes.front().message;
    EXPECT_EQ(boxes.front().message.find("Traceback"), std::string::npos);

    // With no failure set the same button works again: two actions in total, still one box.
    nextFailure.clear();
    button->click();
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(errorBoxes().size(), 1u);
    PanelTestAccess::helpButton(app)->text();  // the window is still whole
}

TEST_F(CallbackErrors, SecondErrorReplacesTheFirstInTheLog) {
    TestApp& app = startApp();
    QPushButton* button = failingButton(app);
    ::testing::internal::CaptureStderr();
    nextFailure = "first";
    button->click();
    nextFailure = "second";
    button->click();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string log = readFile(startupLog());
    // The log keeps just the latest error, while standard error collects both and each click
    // brings its own box.
    EXPECT_EQ(log.find("first"), std::string::npos) << log;
    EXPECT_NE(log.find("strength failed: second"), std::string::npos) << log;
    EXPECT_NE(err.find("strength failed: first"), std::string::npos);
    EXPECT_EQ(errorBoxes().size(), 2u);
}

TEST_F(CallbackErrors, TimerCallbackThatRaisesReachesTheSameHandler) {
    TestApp& app = startApp();
    // Due after 5 ms, so advancing the scheduler by exactly 5 runs it.
    scheduler_->after(5, [] { applyStrengthForCallbackTest("in a timer"); });
    ::testing::internal::CaptureStderr();
    scheduler_->advance(5);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(readFile(startupLog()).find("strength failed: in a timer"), std::string::npos);
    ASSERT_EQ(errorBoxes().size(), 1u);
    EXPECT_EQ(errorBoxes().front().parent, &app);
}

TEST_F(CallbackErrors, FailingErrorBoxIsSwallowed) {
    TestApp& app = startApp();
    struct ThrowingToolkit : FakeToolkit {
        void showError(QWidget*, const std::string&, const std::string&) override {
            throw std::runtime_error("no display");
        }
    };
    // Swapped in after the start, so that showing the box throws while the first error is still
    // being reported.
    setToolkit(std::make_shared<ThrowingToolkit>());
    nextFailure = "boxless";
    ::testing::internal::CaptureStderr();
    failingButton(app)->click();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("strength failed: boxless"), std::string::npos);
    EXPECT_EQ(actions, 1);
}

}  // namespace
}  // namespace testing
}  // namespace sharpener
