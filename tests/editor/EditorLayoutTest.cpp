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

    static void layOut(QWidget& root) {
        root.resize(1280, 790);
        root.show();
        QApplication::processEvents();
    }

    static int leftIn(QWidget* widget, QWidget& root) { return widget->mapTo(&root, QPoint(0, 0)).x(); }

    void writePicture(const std::string& name, int w, int h) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString((env.folder / name).string()), "PNG"));
    }
};

StepSlider* strengthSlider(TestPanel& panel) {
    EXPECT_EQ(panel._editor_widgets.size(), 1u);
    return qobject_cast<StepSlider*>(panel._editor_widgets.at(0).data());
}

TEST_F(EditorLayout, EmptyEditorLetsOnlyTheViewControlsReact) {
    auto panel = env.buildPanel();
    EXPECT_TRUE(panel->open_button->isEnabled());
    EXPECT_TRUE(panel->tool_selector->isEnabled());
    EXPECT_TRUE(panel->view_selector->isEnabled());
    EXPECT_TRUE(strengthSlider(*panel)->isEnabled());
    EXPECT_FALSE(panel->remove_button->isEnabled());
    EXPECT_FALSE(panel->cancel_button->isEnabled());
    EXPECT_FALSE(panel->save_button->isEnabled());

    EXPECT_EQ(panel->tool_selector->selected(), "Result");
    EXPECT_EQ(panel->view_selector->selected(), "Fit");
    EXPECT_EQ(panel->tool_selector->values(),
              (std::vector<std::string>{"Original", "Result", "preview_compare"}));
    EXPECT_EQ(panel->view_selector->values(), (std::vector<std::string>{"Fit", "100 %"}));
    EXPECT_EQ(panel->status_label->text(), "No photo open.");
    EXPECT_EQ(panel->save_button->text(), "Save result");
    EXPECT_EQ(panel->progress_bar->value(), 0);
    EXPECT_EQ(panel->back_button, nullptr);
    EXPECT_EQ(panel->ai_app_label, nullptr);
}

TEST_F(EditorLayout, StrengthLabelShowsTheWholeSliderValue) {
    auto panel = env.buildPanel();
    ASSERT_EQ(panel->_slider_rows.size(), 1u);
    const SliderEntry& entry = panel->_slider_rows[0];
    EXPECT_EQ(entry.format, "percent_value");
    EXPECT_EQ(entry.label->text(), "80 %");
    EXPECT_EQ(strengthSlider(*panel)->value(), 80);

    strengthSlider(*panel)->setValue(55);  // as a user's move
    EXPECT_DOUBLE_EQ(panel->strength_var.get(), 55.0);
    EXPECT_EQ(entry.label->text(), "55 %");
    EXPECT_EQ(panel->blendRequests, 1);

    // Halves go to the even neighbour; setting the variable moves no blend.
    for (auto [value, shown] : std::vector<std::pair<double, const char*>>{{62.5, "62 %"}, {63.5, "64 %"}}) {
        panel->strength_var.set(value);
        panel->_refresh_slider_value(entry);
        EXPECT_EQ(entry.label->text(), shown);
    }
    EXPECT_EQ(panel->blendRequests, 1);
}

TEST_F(EditorLayout, SlidersRegisterTitleForRetranslation) {
    auto panel = env.buildPanel();
    std::vector<std::string> keys;
    for (const auto& [label, key] : panel->_i18n_widgets) {
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text().toStdString(), panel->_tr(key));
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"view_hint", "sharpen_strength"}));
}

TEST_F(EditorLayout, EnableRuleFollowsTheResultImage) {
    auto panel = env.buildPanel();
    panel->cancel_button->setEnabled(true);
    panel->_set_editor_enabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(panel->open_button), static_cast<QWidget*>(panel->tool_selector),
          static_cast<QWidget*>(panel->view_selector), static_cast<QWidget*>(panel->remove_button),
          static_cast<QWidget*>(strengthSlider(*panel)), static_cast<QWidget*>(panel->save_button)}) {
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    }
    EXPECT_TRUE(panel->cancel_button->isEnabled()) << "the job drives the cancel button";

    panel->_set_editor_enabled(true);
    EXPECT_TRUE(panel->remove_button->isEnabled());
    EXPECT_FALSE(panel->save_button->isEnabled()) << "nothing to save yet";

    panel->result_image = std::make_shared<const Image>(4, 3);
    panel->_set_editor_enabled(true);
    EXPECT_TRUE(panel->save_button->isEnabled());
}

TEST_F(EditorLayout, SelectorsFollowTheirVariablesButOnlyClicksRunActions) {
    auto panel = env.buildPanel();
    panel->view_mode.set("100 %");
    EXPECT_EQ(panel->view_selector->selected(), "100 %");
    EXPECT_TRUE(panel->viewChanges.empty());

    panel->view_selector->segment(0)->click();
    EXPECT_EQ(panel->view_mode.get(), "Fit");
    EXPECT_EQ(panel->viewChanges, (std::vector<std::string>{"Fit"}));

    const int rendersBefore = panel->renderRequests;
    panel->tool_selector->segment(0)->click();
    EXPECT_EQ(panel->tool_mode.get(), "Original");
    EXPECT_EQ(panel->renderRequests, rendersBefore + 1);

    // New labels (a language switch) keep the segment that the variable names.
    panel->tool_selector->setValues({"Vorher", "Nachher"});
    panel->tool_mode.set("Vorher");
    EXPECT_EQ(panel->tool_selector->selected(), "Vorher");
}

TEST_F(EditorLayout, ButtonsReachTheirActions) {
    auto panel = env.buildPanel();
    panel->help_button->click();
    EXPECT_EQ(panel->helpCalls, 1);
    const auto& group = panel->_language_button_groups.at(0);
    group.at("FR")->click();
    EXPECT_EQ(panel->languageClicks, (std::vector<std::string>{"FR"}));
}

TEST_F(EditorLayout, IntegratedModeShowsTheAppLabelAndAStickyBackButton) {
    auto panel = env.buildPanel(true);
    layOut(*panel);
    ASSERT_TRUE(panel->ai_app_label);
    EXPECT_EQ(panel->ai_app_label->text(), "AI Sharpen");
    EXPECT_TRUE(panel->ai_app_label->isVisible());
    ASSERT_TRUE(panel->open_button) << "the button still exists for the enable rule";
    EXPECT_FALSE(panel->open_button->isVisible());
    EXPECT_EQ(panel->save_button->text(), "Apply result");

    ASSERT_TRUE(panel->back_button);
    EXPECT_EQ(panel->back_button->text(), "Back to menu");
    EXPECT_TRUE(panel->back_button->isVisible());
    EXPECT_FALSE(panel->sidebar->isAncestorOf(panel->back_button)) << "must not scroll away";
    EXPECT_TRUE(panel->sidebar_host->isAncestorOf(panel->back_button));
    EXPECT_GE(panel->back_button->mapTo(panel->sidebar_host, QPoint(0, 0)).y(),
              panel->sidebar->geometry().bottom());

    panel->back_button->click();
    EXPECT_EQ(panel->closeCalls, 1);
}

TEST_F(EditorLayout, StandaloneShowsTheOpenButtonWhereTheAppLabelWouldBe) {
    auto panel = env.buildPanel();
    layOut(*panel);
    EXPECT_TRUE(panel->open_button->isVisible());
    EXPECT_EQ(panel->open_button->text(), "Open photo");
    EXPECT_EQ(panel->sidebar_host->width(), 330);
    EXPECT_EQ(panel->header->height(), 62);
    for (QLabel* wrapped :
         {static_cast<QLabel*>(panel->view_hint_label), static_cast<QLabel*>(panel->status_label)}) {
        EXPECT_EQ(leftIn(wrapped, *panel), 20);
        EXPECT_LE(wrapped->width(), 275);
    }
    EXPECT_GT(panel->view_hint_label->height(), panel->status_label->height()) << "the hint wraps";
}

TEST_F(EditorLayout, HeaderWithoutLogoShowsTheFullTitleAtTheLeftEdge) {
    auto panel = env.buildPanel();
    layOut(*panel);
    EXPECT_FALSE(panel->_logo_image.has_value());
    EXPECT_EQ(panel->logo_label, nullptr);
    EXPECT_EQ(panel->app_name_label->text(), "Sharpener Photo Studio");
    EXPECT_EQ(leftIn(panel->app_name_label, *panel), 22);
}

TEST_F(EditorLayout, HeaderWithLogoShowsTheCatalogTitleBesideIt) {
    writePicture("l.png", 390, 114);
    env.english().set("app_title", "  Photo Studio \t");
    auto panel = env.buildPanel();
    layOut(*panel);
    ASSERT_TRUE(panel->_logo_image.has_value());
    EXPECT_EQ(panel->_logo_image->format(), QImage::Format_RGBA8888);
    ASSERT_TRUE(panel->logo_label);
    EXPECT_EQ(panel->logo_label->size(), QSize(195, 57));
    EXPECT_EQ(leftIn(panel->logo_label, *panel), 22);
    EXPECT_EQ(panel->app_name_label->text(), "Photo Studio");
    EXPECT_EQ(leftIn(panel->app_name_label, *panel), 22 + 195 + 8);

    env.english().set("app_title", "   ");
    EXPECT_EQ(panel->_header_title_text(), "Sharpener Photo Studio") << "blank catalog title";
}

TEST_F(EditorLayout, UndecodableLogoOnlyRemovesTheLogo) {
    std::ofstream(env.folder / "l.png") << "not a picture";
    auto panel = env.buildPanel();
    EXPECT_FALSE(panel->_logo_image.has_value());
    EXPECT_EQ(panel->app_name_label->text(), "Sharpener Photo Studio");
}

TEST_F(EditorLayout, HelpAndFlagsStayPinnedToTheTopRight) {
    auto panel = env.buildPanel();
    layOut(*panel);
    const QRect actions = panel->top_actions->geometry();
    EXPECT_EQ(actions.y(), 5);
    EXPECT_EQ(panel->header->width() - (actions.x() + actions.width()), 28);
    panel->resize(1500, 800);
    QApplication::processEvents();
    EXPECT_EQ(panel->header->width() - (panel->top_actions->geometry().right() + 1), 28);
    EXPECT_EQ(panel->help_button->size(), QSize(72, 30));
}

QColor textColour(QPushButton* button) {
    button->ensurePolished();
    return button->palette().color(QPalette::ButtonText);
}

TEST_F(EditorLayout, FlagBarFallsBackToCodesAndMarksTheCurrentLanguage) {
    writePicture("flag_fr.png", 60, 40);
    std::ofstream(env.folder / "flag_de.png") << "broken";
    auto panel = env.buildPanel();
    ASSERT_EQ(panel->_language_flag_images.size(), 5u);
    EXPECT_TRUE(panel->_language_flag_images.at("FR").has_value());
    EXPECT_FALSE(panel->_language_flag_images.at("DE").has_value());

    ASSERT_EQ(panel->_language_button_groups.size(), 1u);
    const auto& group = panel->_language_button_groups[0];
    EXPECT_TRUE(group.at("FR")->text().isEmpty());
    EXPECT_FALSE(group.at("FR")->icon().isNull());
    EXPECT_EQ(group.at("FR")->iconSize(), QSize(42, 28));
    for (const char* code : {"DE", "EN", "ES", "IT"}) EXPECT_EQ(group.at(code)->text(), code);
    for (const auto& [code, button] : group) EXPECT_EQ(button->size(), QSize(44, 30));

    EXPECT_EQ(textColour(group.at("EN")), QColor("#ffffff"));
    EXPECT_EQ(textColour(group.at("DE")), QColor("#d7deea"));
    panel->current_language = "DE";
    panel->_refresh_language_buttons();
    EXPECT_EQ(textColour(group.at("DE")), QColor("#ffffff"));
    EXPECT_EQ(textColour(group.at("EN")), QColor("#d7deea"));
}

TEST_F(EditorLayout, RefreshForgetsFlagBarsThatAreGone) {
    auto panel = env.buildPanel();
    QWidget* extra = panel->_build_language_flag_bar(panel.get());
    EXPECT_EQ(panel->_language_button_groups.size(), 2u);
    delete extra;
    panel->_refresh_language_buttons();
    EXPECT_EQ(panel->_language_button_groups.size(), 1u);
}

TEST_F(EditorLayout, CanvasGesturesAndResizesReachTheHandlers) {
    auto panel = env.buildPanel();
    layOut(*panel);
    PreviewCanvas* canvas = panel->canvas;
    ASSERT_TRUE(canvas);
    EXPECT_GT(canvas->width(), 2);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    const int rendersBefore = panel->renderRequests;
    canvas->resize(canvas->width() - 10, canvas->height());
    EXPECT_GT(panel->renderRequests, rendersBefore);

    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {15, 26}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {16, 27}, Qt::NoButton, Qt::NoButton);  // hover: no drag
    send(QEvent::MouseButtonRelease, {17, 28}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton);

    ASSERT_EQ(panel->canvasEvents.size(), 3u);
    EXPECT_EQ(panel->canvasEvents[0].first, "press");
    EXPECT_EQ(panel->canvasEvents[0].second.x, 10);
    EXPECT_EQ(panel->canvasEvents[1].first, "drag");
    EXPECT_EQ(panel->canvasEvents[1].second.y, 26);
    EXPECT_EQ(panel->canvasEvents[2].first, "release");
}

TEST_F(EditorLayout, RenderRequestsCollapseIntoOne) {
    auto panel = env.buildPanel();
    env.scheduler->advance(100);
    panel->_schedule_render();
    env.scheduler->advance(20);
    panel->_schedule_render();
    ASSERT_TRUE(PanelTestAccess::renderJob(*panel).has_value());
    const auto pendingBefore = env.scheduler->pending().size();
    panel->_schedule_render();
    EXPECT_EQ(env.scheduler->pending().size(), pendingBefore) << "the pending render is replaced";
    env.scheduler->advance(40);
    EXPECT_FALSE(PanelTestAccess::renderJob(*panel).has_value());
    ASSERT_EQ(panel->canvas->texts().size(), 1u);
    EXPECT_EQ(panel->canvas->texts()[0].text, "Open a photo to begin");
}

}  // namespace
}  // namespace sharpener::testing
