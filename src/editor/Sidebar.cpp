// The sidebar: the controls of the editor in a scrollable column.
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "editor/DarkTheme.h"
#include "editor/GridPlacement.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/SegmentedButton.h"
#include "editor/ThemedWidgets.h"

namespace sharpener {

namespace {
constexpr int kSidebarWidth = 330;
// A label with 20 pixels of padding on each side has 330 - 40 = 290 pixels, so text wrapped at 275
// fits with 15 to spare.
constexpr int kWrapLength = 275;
const QString kSidebarColour = theme::SIDEBAR;
const QString kMutedText = "#aab3c2";
const QString kBrightText = theme::BRIGHT_TEXT;
}  // namespace

// Builds the column once, top to bottom, with fixed row numbers in the body's grid, so inserting a
// control means renumbering those below it. The root window must already have a QGridLayout; the
// sidebar takes its row 1, column 0.
void ObjectRemoverPanel::_build_object_sidebar() {
    QWidget* root = _root_window();
    auto* rootGrid = qobject_cast<QGridLayout*>(root->layout());

    sidebar_host = makeFrame(root, "sidebar_host", kSidebarColour);
    sidebar_host->setFixedWidth(kSidebarWidth);
    rootGrid->addWidget(sidebar_host, 1, 0);
    QGridLayout* hostGrid = plainGrid(sidebar_host);
    // The scroll area's row takes all the height that the back button's row, if present, doesn't
    // need.
    hostGrid->setRowStretch(0, 1);
    hostGrid->setColumnStretch(0, 1);

    sidebar = new QScrollArea(sidebar_host);
    sidebar->setObjectName("sidebar");
    sidebar->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport. With the horizontal bar off, anything wider
    // would be cut off out of reach, so long texts need a wrap length.
    sidebar->setWidgetResizable(true);
    sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the controls inside, not to the scrolling frame itself.
    sidebar->setFocusPolicy(Qt::NoFocus);
    sidebar->setStyleSheet(scrollAreaStyle("sidebar", kSidebarColour, theme::QUIET, theme::QUIET_HOVER));
    // Created without a parent because setWidget below hands the ownership to the scroll area.
    sidebar_body = new QWidget;
    sidebar_body->setObjectName("sidebar_body");
    // The #sidebar_body selector limits the background to this widget; a bare rule would also
    // apply to the controls inside.
    sidebar_body->setStyleSheet(QString("#sidebar_body { background-color: %1; }").arg(kSidebarColour));
    sidebar->setWidget(sidebar_body);
    hostGrid->addWidget(sidebar, 0, 0);

    if (integrated_mode) {
        // Below the scroll area, so it stays in view however far the controls scroll.
        back_frame = makeTransparentFrame(sidebar_host, "back_frame");
        QGridLayout* backGrid = plainGrid(back_frame);
        backGrid->setColumnStretch(0, 1);
        back_button = makeButton(back_frame, _tr("back_to_menu"), 34, theme::DANGER, theme::DANGER_HOVER,
                                 themeFont(13));
        onClick(back_button, [this] { _close_application(); });
        placeInGrid(backGrid, back_button, 0, 0, padding(18, 6, 12), Sticky::Stretch);
        hostGrid->addWidget(back_frame, 1, 0);
    }

    QWidget* body = sidebar_body;
    QGridLayout* grid = plainGrid(body);
    grid->setColumnStretch(0, 1);

    // The text goes through a variable, so a language switch only sets the variable. The label
    // starts empty and showVariable fills it at once.
    sidebar_title_text_var.set(_tr("sidebar_title"));
    QLabel* title = makeLabel(body, "", kBrightText, themeFont(21, true));
    showVariable(title, sidebar_title_text_var);
    placeInGrid(grid, title, 0, 0, padding(20, 16, 6), Sticky::Stretch);

    sidebar_description_text_var.set(_tr("sidebar_description"));
    QLabel* description = makeLabel(body, "", kMutedText, themeFont(12), kWrapLength);
    showVariable(description, sidebar_description_text_var);
    placeInGrid(grid, description, 1, 0, padding(20, 0, 12), Sticky::West);

    open_button =
        makeButton(body, _tr("open_photo"), 40, theme::ACTION, theme::ACTION_HOVER, themeFont(14, true));
    onClick(open_button, [this] { _open_image(); });
    // Both modes fill row 2. The hidden button gets no grid cell but remains a child of body, and
    // ai_app_label is created only in integrated mode, so other code must check it before use.
    if (integrated_mode) {
        // The host opens the photo; the button stays for the enable rule but is not shown.
        open_button->hide();
        ai_app_label =
            makeLabel(body, _tr("ai_app_label"), kBrightText, themeFont(28, true), 0, Qt::AlignCenter);
        ai_app_label->setFixedHeight(40);
        placeInGrid(grid, ai_app_label, 2, 0, padding(18, 0, 10), Sticky::Stretch);
    } else {
        placeInGrid(grid, open_button, 2, 0, padding(18, 0, 10), Sticky::Stretch);
    }

    // Name, pixel size and file size of the open photo; hidden until one is open.
    photo_info_label = makeLabel(body, "", kBrightText, themeFont(12), kWrapLength);
    photo_info_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    photo_info_label->hide();
    placeInGrid(grid, photo_info_label, 3, 0, padding(20, 0, 10), Sticky::West);

    tool_selector = new SegmentedButton(body);
    tool_selector->setValues(_preview_values());
    tool_selector->bind(&tool_mode);
    // Runs when the user picks a segment. Setting tool_mode from code, as _finish_sharpen does,
    // moves the selection without this command and needs its own render.
    tool_selector->setCommand([this](const std::string&) { _schedule_render(); });
    placeInGrid(grid, tool_selector, 4, 0, padding(18, 0, 8), Sticky::Stretch);

    view_selector = new SegmentedButton(body);
    view_selector->setValues(_view_values());
    view_selector->bind(&view_mode);
    view_selector->setCommand([this](const std::string& value) { _view_changed(value); });
    placeInGrid(grid, view_selector, 5, 0, padding(18, 0, 6), Sticky::Stretch);

    view_hint_label = makeLabel(body, _tr("view_hint"), kMutedText, themeFont(12), kWrapLength);
    // Registers the label with its text key; the language switch goes through this list and sets
    // each text again.
    _i18n_widgets.emplace_back(view_hint_label, "view_hint");
    placeInGrid(grid, view_hint_label, 6, 0, padding(20, 0, 12), Sticky::West);

    // Takes rows 7 and 8, so the next control starts at row 9. A range of 0 to 100 in 100 steps
    // makes each step one percent. Each move restarts the blend delay, so a drag doesn't start a
    // blend per step.
    _add_slider_row(body, 7, "sharpen_strength", strength_var, 0, 100, 100, "percent_value",
                    [this](double) { _schedule_blend(); });

    // Despite its name this button starts the sharpening. It stays disabled here because no photo
    // is open yet.
    remove_button =
        makeButton(body, _tr("sharpen_button"), 42, theme::ACTION, theme::ACTION_HOVER, themeFont(14, true));
    remove_button->setEnabled(false);
    onClick(remove_button, [this] { _start_sharpen(); });
    placeInGrid(grid, remove_button, 9, 0, padding(18, 2, 5), Sticky::Stretch);

    cancel_button = makeButton(body, _tr("cancel_button"), 36, "#b8443f", "#9a3733", themeFont(13, true));
    // _start_sharpen enables it for the length of a job; _cancel_sharpen and _finish_sharpen
    // disable it again.
    cancel_button->setEnabled(false);
    onClick(cancel_button, [this] { _cancel_sharpen(); });
    placeInGrid(grid, cancel_button, 10, 0, padding(18, 4), Sticky::Stretch);

    // Only the caption depends on the mode; the click runs _save_result in both. The language
    // switch repeats this choice of key, so change both together.
    save_button = makeButton(body, _tr(integrated_mode ? "apply_result" : "save_result"), 40, "#6c5ce7",
                             "#5948d8", themeFont(14, true));
    save_button->setEnabled(false);
    onClick(save_button, [this] { _save_result(); });
    placeInGrid(grid, save_button, 11, 0, padding(18, 4, 10), Sticky::Stretch);

    // Kept out of _i18n_widgets because its text changes with the job. The language switch resets
    // it only while no photo is open.
    status_label = makeLabel(body, _tr("no_image_open"), kMutedText, themeFont(12), kWrapLength);
    placeInGrid(grid, status_label, 12, 0, padding(20, 0, 12), Sticky::West);

    // After a save: the full path of the file and a button that shows it in its folder.
    saved_path_label = makeLabel(body, "", kMutedText, themeFont(12), kWrapLength);
    saved_path_label->setWordWrap(true);
    // Hidden widgets take no space in a grid layout, so this row and the next stay collapsed until
    // they are shown.
    saved_path_label->hide();
    placeInGrid(grid, saved_path_label, 13, 0, padding(20, 0, 6), Sticky::West);
    reveal_button =
        makeButton(body, _tr("show_in_folder"), 32, theme::QUIET, theme::QUIET_HOVER, themeFont(12, true));
    reveal_button->hide();
    onClick(reveal_button, [this] { _reveal_saved_file(); });
    placeInGrid(grid, reveal_button, 14, 0, padding(18, 0, 12), Sticky::Stretch);

    QFrame* separator = makeFrame(body, "sidebar_separator", "#272c37");
    separator->setFixedHeight(1);
    placeInGrid(grid, separator, 15, 0, padding(18, 2, 14), Sticky::Stretch);

    // The rows hug the top; spare height stays below them.
    grid->setRowStretch(16, 1);
}

}  // namespace sharpener
