/*
 * Checks the editor's layout and wiring on a panel whose actions are counted, not on the full
 * editing work. Each test builds its own panel from a fresh environment, reaches its widgets
 * through PanelTestAccess, and compares texts, states, geometry or the counters and lists that
 * TestPanel keeps. Pictures and texts that the panel reads while it is built must be put in place
 * before buildPanel(), and geometry is read after layOut(). Timed work runs only when a test
 * advances the scheduler.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <fstream>

#include "TestPanel.h"
#include "editor/HeaderFrame.h"
#include "editor/PreviewCanvas.h"
#include "editor/SegmentedButton.h"
#include "editor/StepSlider.h"

namespace sharpener::testing {
namespace {

class EditorLayout : public ::testing::Test {
protected:
    EditorEnvironment env;

    // Positions, sizes and isVisible() mean little until the window is shown and its layout events
    // have run, so geometry tests call this first.
    static void layOut(QWidget& root) {
        root.resize(1280, 790);
        root.show();
        QApplication::processEvents();
    }

    // Measures from the root's left edge, whatever containers lie between, so margins of nested
    // layouts add up in the result.
    static int leftIn(QWidget* widget, QWidget& root) { return widget->mapTo(&root, QPoint(0, 0)).x(); }

    // Write the file before buildPanel(), which loads the logo and flags. The ASSERT leaves only
    // this helper, so a failed save marks the test as failed but does not stop it.
    void writePicture(const std::string& name, int w, int h) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString((env.folder / name).string()), "PNG"));
    }
};

// The strength slider is expected to be the only editor widget. If the list is empty, at() throws;
// if the widget has another type, the cast gives null.
StepSlider* strengthSlider(TestPanel& panel) {
    EXPECT_EQ(PanelTestAccess::editorWidgets(panel).size(), 1u);
    return qobject_cast<StepSlider*>(PanelTestAccess::editorWidgets(panel).at(0).data());
}

TEST_F(EditorLayout, EmptyEditorLetsOnlyTheViewControlsReact) {
    auto panel = env.buildPanel();
    EXPECT_TRUE(PanelTestAccess::openButton(*panel)->isEnabled());
    EXPECT_TRUE(PanelTestAccess::toolSelector(*panel)->isEnabled());
    EXPECT_TRUE(PanelTestAccess::viewSelector(*panel)->isEnabled());
    EXPECT_TRUE(strengthSlider(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::cancelButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::saveButton(*panel)->isEnabled());

    EXPECT_EQ(PanelTestAccess::toolSelector(*panel)->selected(), "Result");
    EXPECT_EQ(PanelTestAccess::viewSelector(*panel)->selected(), "Fit");
    // No text is set for the comparison view in this fixture, so its key appears as the label.
    EXPECT_EQ(PanelTestAccess::toolSelector(*panel)->values(),
              (std::vector<std::string>{"Original", "Result", "preview_compare"}));
    EXPECT_EQ(PanelTestAccess::viewSelector(*panel)->values(), (std::vector<std::string>{"Fit", "100 %"}));
    EXPECT_EQ(PanelTestAccess::statusLabel(*panel)->text(), "No photo open.");
    EXPECT_EQ(PanelTestAccess::saveButton(*panel)->text(), "Save result");
    EXPECT_EQ(PanelTestAccess::progressBar(*panel)->value(), 0);
    // These two widgets belong to the integrated mode; here they are not created at all, so code
    // using them must allow for null.
    EXPECT_EQ(PanelTestAccess::backButton(*panel), nullptr);
    EXPECT_EQ(PanelTestAccess::aiAppLabel(*panel), nullptr);
}

TEST_F(EditorLayout, StrengthLabelShowsTheWholeSliderValue) {
    auto panel = env.buildPanel();
    ASSERT_EQ(PanelTestAccess::sliderRows(*panel).size(), 1u);
    const SliderEntry& entry = PanelTestAccess::sliderRows(*panel)[0];
    EXPECT_EQ(entry.format, "percent_value");
    EXPECT_EQ(entry.label->text(), "80 %");
    EXPECT_EQ(strengthSlider(*panel)->value(), 80);

    strengthSlider(*panel)->setValue(55);  // as a user's move
    // A slider move reaches the variable, the label and one blend request.
    EXPECT_DOUBLE_EQ(PanelTestAccess::strengthVar(*panel).get(), 55.0);
    EXPECT_EQ(entry.label->text(), "55 %");
    EXPECT_EQ(panel->blendRequests, 1);

    // Halves go to the even neighbour; setting the variable moves no blend.
    for (auto [value, shown] : std::vector<std::pair<double, const char*>>{{62.5, "62 %"}, {63.5, "64 %"}}) {
        // A tie shows the rule: 62.5 gives 62 and 63.5 gives 64, where rounding halves up would
        // give 63 for the first. The label is refreshed by hand after the variable is set.
        PanelTestAccess::strengthVar(*panel).set(value);
        panel->_refresh_slider_value(entry);
        EXPECT_EQ(entry.label->text(), shown);
    }
    EXPECT_EQ(panel->blendRequests, 1);
}

TEST_F(EditorLayout, SlidersRegisterTitleForRetranslation) {
    auto panel = env.buildPanel();
    std::vector<std::string> keys;
    for (const auto& [label, key] : PanelTestAccess::i18nWidgets(*panel)) {
        ASSERT_TRUE(label);
        // Each stored key must yield the text its label shows now, or a language switch would put
        // a wrong text there.
        EXPECT_EQ(label->text().toStdString(), panel->_tr(key));
        keys.push_back(key);
    }
    // The exact list also catches a label registered twice or under another key.
    EXPECT_EQ(keys, (std::vector<std::string>{"view_hint", "sharpen_strength"}));
}

TEST_F(EditorLayout, EnableRuleFollowsTheResultImage) {
    auto panel = env.buildPanel();
    // Switched on by hand, so that the check below can tell whether disabling the editor touches
    // it.
    PanelTestAccess::cancelButton(*panel)->setEnabled(true);
    panel->_set_editor_enabled(false);
    for (QWidget* w : {static_cast<QWidget*>(PanelTestAccess::openButton(*panel)),
                       static_cast<QWidget*>(PanelTestAccess::toolSelector(*panel)),
                       static_cast<QWidget*>(PanelTestAccess::viewSelector(*panel)),
                       static_cast<QWidget*>(PanelTestAccess::removeButton(*panel)),
                       static_cast<QWidget*>(strengthSlider(*panel)),
                       static_cast<QWidget*>(PanelTestAccess::saveButton(*panel))}) {
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    }
    EXPECT_TRUE(PanelTestAccess::cancelButton(*panel)->isEnabled()) << "the job drives the cancel button";

    panel->_set_editor_enabled(true);
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    // Enabling the editor is not enough for saving: a result must exist too.
    EXPECT_FALSE(PanelTestAccess::saveButton(*panel)->isEnabled()) << "nothing to save yet";

    PanelTestAccess::resultImage(*panel) = std::make_shared<const Image>(4, 3);
    // The result was written straight into the field, so the rule has to be run again before the
    // button follows it.
    panel->_set_editor_enabled(true);
    EXPECT_TRUE(PanelTestAccess::saveButton(*panel)->isEnabled());
}

TEST_F(EditorLayout, SelectorsFollowTheirVariablesButOnlyClicksRunActions) {
    auto panel = env.buildPanel();
    // A change from code moves the selector but must not run the action; otherwise setting the
    // variable inside the action could call it again.
    PanelTestAccess::viewMode(*panel).set("100 %");
    EXPECT_EQ(PanelTestAccess::viewSelector(*panel)->selected(), "100 %");
    EXPECT_TRUE(panel->viewChanges.empty());

    // A click does both: it sets the variable and runs the action once, with the segment's text.
    PanelTestAccess::viewSelector(*panel)->segment(0)->click();
    EXPECT_EQ(PanelTestAccess::viewMode(*panel).get(), "Fit");
    EXPECT_EQ(panel->viewChanges, (std::vector<std::string>{"Fit"}));

    // Building the panel may already have asked for renders, so the click is measured as a
    // difference.
    const int rendersBefore = panel->renderRequests;
    PanelTestAccess::toolSelector(*panel)->segment(0)->click();
    EXPECT_EQ(PanelTestAccess::toolMode(*panel).get(), "Original");
    EXPECT_EQ(panel->renderRequests, rendersBefore + 1);

    // New labels (a language switch) keep the segment that the variable names.
    PanelTestAccess::toolSelector(*panel)->setValues({"Vorher", "Nachher"});
    // The variable is matched against the new labels, so it must hold one of them for a segment to
    // be selected.
    PanelTestAccess::toolMode(*panel).set("Vorher");
    EXPECT_EQ(PanelTestAccess::toolSelector(*panel)->selected(), "Vorher");
}

TEST_F(EditorLayout, ButtonsReachTheirActions) {
    auto panel = env.buildPanel();
    PanelTestAccess::helpButton(*panel)->click();
    EXPECT_EQ(panel->helpCalls, 1);
    const auto& group = panel->_language_button_groups.at(0);
    // The click passes on the language code, not a position in the bar.
    group.at("FR")->click();
    EXPECT_EQ(panel->languageClicks, (std::vector<std::string>{"FR"}));
}

TEST_F(EditorLayout, IntegratedModeShowsTheAppLabelAndAStickyBackButton) {
    auto panel = env.buildPanel(true);
    layOut(*panel);
    ASSERT_TRUE(PanelTestAccess::aiAppLabel(*panel));
    EXPECT_EQ(PanelTestAccess::aiAppLabel(*panel)->text(), "AI Sharpen");
    EXPECT_TRUE(PanelTestAccess::aiAppLabel(*panel)->isVisible());
    ASSERT_TRUE(PanelTestAccess::openButton(*panel)) << "the button still exists for the enable rule";
    // Hidden but not removed: _set_editor_enabled() can use the button in both modes without a
    // null check.
    EXPECT_FALSE(PanelTestAccess::openButton(*panel)->isVisible());
    EXPECT_EQ(PanelTestAccess::saveButton(*panel)->text(), "Apply result");

    ASSERT_TRUE(PanelTestAccess::backButton(*panel));
    EXPECT_EQ(PanelTestAccess::backButton(*panel)->text(), "Back to menu");
    EXPECT_TRUE(PanelTestAccess::backButton(*panel)->isVisible());
    // The back button lies in the host beside the scrolling sidebar, not inside it, so it stays in
    // reach at any scroll position.
    EXPECT_FALSE(PanelTestAccess::sidebar(*panel)->isAncestorOf(PanelTestAccess::backButton(*panel)))
        << "must not scroll away";
    EXPECT_TRUE(PanelTestAccess::sidebarHost(*panel)->isAncestorOf(PanelTestAccess::backButton(*panel)));
    // QRect::bottom() is the last row inside the rectangle. A sidebar 700 high at y = 0 has bottom
    // 699, and a button directly below it starts at 700, which passes.
    EXPECT_GE(
        PanelTestAccess::backButton(*panel)->mapTo(PanelTestAccess::sidebarHost(*panel), QPoint(0, 0)).y(),
        PanelTestAccess::sidebar(*panel)->geometry().bottom());

    PanelTestAccess::backButton(*panel)->click();
    EXPECT_EQ(panel->closeCalls, 1);
}

TEST_F(EditorLayout, StandaloneShowsTheOpenButtonWhereTheAppLabelWouldBe) {
    auto panel = env.buildPanel();
    layOut(*panel);
    EXPECT_TRUE(PanelTestAccess::openButton(*panel)->isVisible());
    EXPECT_EQ(PanelTestAccess::openButton(*panel)->text(), "Open photo");
    EXPECT_EQ(PanelTestAccess::sidebarHost(*panel)->width(), 330);
    EXPECT_EQ(PanelTestAccess::header(*panel)->height(), 62);
    for (QLabel* wrapped : {static_cast<QLabel*>(PanelTestAccess::viewHintLabel(*panel)),
                            static_cast<QLabel*>(PanelTestAccess::statusLabel(*panel))}) {
        // Both labels start at the same margin, and the width limit keeps them inside the 330
        // pixel sidebar. Without a limit, a long text would widen the column instead of wrapping.
        EXPECT_EQ(leftIn(wrapped, *panel), 20);
        EXPECT_LE(wrapped->width(), 275);
    }
    // The short status text serves as the measure of a single line.
    EXPECT_GT(PanelTestAccess::viewHintLabel(*panel)->height(),
              PanelTestAccess::statusLabel(*panel)->height())
        << "the hint wraps";
}

TEST_F(EditorLayout, HeaderWithoutLogoShowsTheFullTitleAtTheLeftEdge) {
    auto panel = env.buildPanel();
    layOut(*panel);
    // No l.png was written, so there is neither a picture nor an empty label that would push the
    // title to the right.
    EXPECT_FALSE(PanelTestAccess::logoImage(*panel).has_value());
    EXPECT_EQ(PanelTestAccess::logoLabel(*panel), nullptr);
    EXPECT_EQ(PanelTestAccess::appNameLabel(*panel)->text(), "Sharpener Photo Studio");
    EXPECT_EQ(leftIn(PanelTestAccess::appNameLabel(*panel), *panel), 22);
}

TEST_F(EditorLayout, HeaderWithLogoShowsTheCatalogTitleBesideIt) {
    writePicture("l.png", 390, 114);
    // The surrounding spaces and the tab must be trimmed from the title.
    env.english().set("app_title", "  Photo Studio \t");
    auto panel = env.buildPanel();
    layOut(*panel);
    ASSERT_TRUE(PanelTestAccess::logoImage(*panel).has_value());
    // The file was saved from an RGB32 picture, so this shows that loading converts to one fixed
    // format.
    EXPECT_EQ(PanelTestAccess::logoImage(*panel)->format(), QImage::Format_RGBA8888);
    ASSERT_TRUE(PanelTestAccess::logoLabel(*panel));
    // The logo is drawn at half the file's size: 390 x 114 becomes 195 x 57.
    EXPECT_EQ(PanelTestAccess::logoLabel(*panel)->size(), QSize(195, 57));
    EXPECT_EQ(leftIn(PanelTestAccess::logoLabel(*panel), *panel), 22);
    EXPECT_EQ(PanelTestAccess::appNameLabel(*panel)->text(), "Photo Studio");
    // Left margin, logo width and gap add up: 22 + 195 + 8 = 225.
    EXPECT_EQ(leftIn(PanelTestAccess::appNameLabel(*panel), *panel), 22 + 195 + 8);

    // Only spaces remain, so trimming leaves nothing and the built-in title is used. The text is
    // looked up on each call, which is why no new panel is needed.
    env.english().set("app_title", "   ");
    EXPECT_EQ(panel->_header_title_text(), "Sharpener Photo Studio") << "blank catalog title";
}

TEST_F(EditorLayout, UndecodableLogoOnlyRemovesTheLogo) {
    // The file exists but cannot be decoded. Building the panel must still succeed and give the
    // same header as with no file.
    std::ofstream(env.folder / "l.png") << "not a picture";
    auto panel = env.buildPanel();
    EXPECT_FALSE(PanelTestAccess::logoImage(*panel).has_value());
    EXPECT_EQ(PanelTestAccess::appNameLabel(*panel)->text(), "Sharpener Photo Studio");
}

TEST_F(EditorLayout, HelpAndFlagsStayPinnedToTheTopRight) {
    auto panel = env.buildPanel();
    layOut(*panel);
    const QRect actions = PanelTestAccess::topActions(*panel)->geometry();
    EXPECT_EQ(actions.y(), 5);
    // The gap is measured from the right edge, as the left position changes with the window width.
    EXPECT_EQ(PanelTestAccess::header(*panel)->width() - (actions.x() + actions.width()), 28);
    panel->resize(1500, 800);
    QApplication::processEvents();
    // QRect::right() is x + width - 1, hence the + 1. In a header 1500 wide the bar has to end at
    // 1472.
    EXPECT_EQ(PanelTestAccess::header(*panel)->width() -
                  (PanelTestAccess::topActions(*panel)->geometry().right() + 1),
              28);
    EXPECT_EQ(PanelTestAccess::helpButton(*panel)->size(), QSize(72, 30));
}

QColor textColour(QPushButton* button) {
    // A style sheet reaches the palette only when the widget is polished, which normally happens
    // on showing. These panels are not shown, so it is forced before the colour is read.
    button->ensurePolished();
    return button->palette().color(QPalette::ButtonText);
}

TEST_F(EditorLayout, FlagBarFallsBackToCodesAndMarksTheCurrentLanguage) {
    writePicture("flag_fr.png", 60, 40);
    // Covers the second way to fail: this file is broken, while those for EN, ES and IT are
    // absent. All four must end up showing their code.
    std::ofstream(env.folder / "flag_de.png") << "broken";
    auto panel = env.buildPanel();
    // Every language has an entry, loaded or not; a flag that failed is an empty optional, so at()
    // works for all five codes.
    ASSERT_EQ(panel->_language_flag_images.size(), 5u);
    EXPECT_TRUE(panel->_language_flag_images.at("FR").has_value());
    EXPECT_FALSE(panel->_language_flag_images.at("DE").has_value());

    ASSERT_EQ(panel->_language_button_groups.size(), 1u);
    const auto& group = panel->_language_button_groups[0];
    EXPECT_TRUE(group.at("FR")->text().isEmpty());
    EXPECT_FALSE(group.at("FR")->icon().isNull());
    // The icon keeps the 3:2 shape of the 60 x 40 file and leaves one pixel on each side of the 44
    // x 30 button.
    EXPECT_EQ(group.at("FR")->iconSize(), QSize(42, 28));
    for (const char* code : {"DE", "EN", "ES", "IT"}) EXPECT_EQ(group.at(code)->text(), code);
    for (const auto& [code, button] : group) EXPECT_EQ(button->size(), QSize(44, 30));

    EXPECT_EQ(textColour(group.at("EN")), QColor("#ffffff"));
    EXPECT_EQ(textColour(group.at("DE")), QColor("#d7deea"));
    panel->current_language = "DE";
    // Assigning the language changes no button by itself; this call moves the highlight, and the
    // old language must lose it.
    panel->_refresh_language_buttons();
    EXPECT_EQ(textColour(group.at("DE")), QColor("#ffffff"));
    EXPECT_EQ(textColour(group.at("EN")), QColor("#d7deea"));
}

TEST_F(EditorLayout, RefreshForgetsFlagBarsThatAreGone) {
    auto panel = env.buildPanel();
    QWidget* extra = panel->_build_language_flag_bar(panel.get());
    EXPECT_EQ(panel->_language_button_groups.size(), 2u);
    // The bar is deleted without telling the panel, so its group now refers to buttons that no
    // longer exist. The refresh has to notice this and drop the group, from 2 to 1, before it
    // restyles the rest.
    delete extra;
    panel->_refresh_language_buttons();
    EXPECT_EQ(panel->_language_button_groups.size(), 1u);
}

TEST_F(EditorLayout, CanvasGesturesAndResizesReachTheHandlers) {
    auto panel = env.buildPanel();
    layOut(*panel);
    PreviewCanvas* canvas = PanelTestAccess::canvas(*panel);
    ASSERT_TRUE(canvas);
    EXPECT_GT(canvas->width(), 2);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    const int rendersBefore = panel->renderRequests;
    canvas->resize(canvas->width() - 10, canvas->height());
    // Only an increase is asked for, since the number of requests a single resize causes is not
    // fixed here.
    EXPECT_GT(panel->renderRequests, rendersBefore);

    // In Qt, button is the one that caused the event and held is the state afterwards: a move has
    // no causing button, and a release no longer holds its own.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {15, 26}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {16, 27}, Qt::NoButton, Qt::NoButton);  // hover: no drag
    send(QEvent::MouseButtonRelease, {17, 28}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton);

    // Five events were sent and three count: the move with no button held and the right-button
    // press are ignored. The ASSERT protects the indexing below.
    ASSERT_EQ(panel->canvasEvents.size(), 3u);
    EXPECT_EQ(panel->canvasEvents[0].first, "press");
    EXPECT_EQ(panel->canvasEvents[0].second.x, 10);
    EXPECT_EQ(panel->canvasEvents[1].first, "drag");
    EXPECT_EQ(panel->canvasEvents[1].second.y, 26);
    EXPECT_EQ(panel->canvasEvents[2].first, "release");
}

TEST_F(EditorLayout, RenderRequestsCollapseIntoOne) {
    auto panel = env.buildPanel();
    // Lets the start-up renders finish, so that the counts below belong to this test's requests.
    env.scheduler->advance(100);
    panel->_schedule_render();
    env.scheduler->advance(20);
    panel->_schedule_render();
    ASSERT_TRUE(PanelTestAccess::renderJob(*panel).has_value());
    // One render is waiting at this point. If the next request added a timer instead of replacing
    // it, the count would grow and the canvas would be drawn twice.
    const auto pendingBefore = env.scheduler->pending().size();
    panel->_schedule_render();
    EXPECT_EQ(env.scheduler->pending().size(), pendingBefore) << "the pending render is replaced";
    env.scheduler->advance(40);
    // The handle must be cleared once the render has run, or it would name a job that is over.
    // With no photo open, that render leaves a single hint text on the canvas.
    EXPECT_FALSE(PanelTestAccess::renderJob(*panel).has_value());
    ASSERT_EQ(PanelTestAccess::canvas(*panel)->texts().size(), 1u);
    EXPECT_EQ(PanelTestAccess::canvas(*panel)->texts()[0].text, "Open a photo to begin");
}

}  // namespace
}  // namespace sharpener::testing
