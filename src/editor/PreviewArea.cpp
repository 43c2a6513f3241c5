// The preview area: title, progress display and the preview canvas.
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include "editor/DarkTheme.h"
#include "editor/GridPlacement.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "editor/StatusColumnWidth.h"
#include "editor/ThemedWidgets.h"
#include "ui/CallbackGuard.h"

namespace sharpener {

namespace {
const QString kProgressColour = theme::HIGHLIGHT;
const QString kCanvasColour = theme::SURFACE;
constexpr int kTimeLabelWidth = 360;
}  // namespace

// Builds the widgets from the outside in: work fills cell (1, 1) of the root grid, with the header
// in its row 0 and the canvas card in its row 1. The root window must already have a QGridLayout,
// because rootGrid is used at once. The signals are connected last, when the canvas exists.
void ObjectRemoverPanel::_build_object_canvas() {
    QWidget* root = _root_window();
    auto* rootGrid = qobject_cast<QGridLayout*>(root->layout());

    work = makeFrame(root, "work", theme::WINDOW);
    rootGrid->addWidget(work, 1, 1);
    QGridLayout* workGrid = plainGrid(work);
    // Column 0 and row 1 take the spare space, so a larger window enlarges the canvas card and
    // leaves the header at its own height.
    workGrid->setColumnStretch(0, 1);
    workGrid->setRowStretch(1, 1);

    workspace_header = makeTransparentFrame(work, "workspace_header");
    placeInGrid(workGrid, workspace_header, 0, 0, padding(28, 0, 16), Sticky::Stretch);
    QGridLayout* headerGrid = plainGrid(workspace_header);
    // The title's column stretches, which pushes the status area in column 1 to the right edge.
    headerGrid->setColumnStretch(0, 1);
    headerGrid->setRowMinimumHeight(0, 42);

    workspace_title_label =
        makeLabel(workspace_header, _tr("workspace_title"), theme::BRIGHT_TEXT, themeFont(24, true));
    placeInGrid(headerGrid, workspace_title_label, 0, 0, {}, Sticky::West);
    new StatusColumnWidth(work, headerGrid, workspace_title_label);

    status_area = makeTransparentFrame(workspace_header, "status_area");
    placeInGrid(headerGrid, status_area, 0, 1, padding(24, 12, 0, 0), Sticky::TopStretch);
    QGridLayout* statusGrid = plainGrid(status_area);
    statusGrid->setColumnStretch(0, 1);

    progress_header = makeTransparentFrame(status_area, "progress_header");
    placeInGrid(statusGrid, progress_header, 0, 0, padding(0, 15, 6), Sticky::Stretch);
    QGridLayout* progressGrid = plainGrid(progress_header);
    progressGrid->setColumnStretch(0, 1);
    progress_text_label =
        makeLabel(progress_header, _tr("progress"), kProgressColour, themeFont(20, true), 520);
    progressGrid->addWidget(progress_text_label, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    progress_percent_label = makeLabel(progress_header, _tr("progress_zero"), kProgressColour,
                                       themeFont(20, true), 0, Qt::AlignRight | Qt::AlignVCenter);
    progressGrid->addWidget(progress_percent_label, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Elapsed and time left, between the title and the percentage; empty when no job runs.
    progress_time_label =
        makeLabel(progress_header, "", kProgressColour, themeFont(14), 0, Qt::AlignRight | Qt::AlignVCenter);
    // Its text never widens the column: the bar keeps its width when the time appears and goes.
    progress_time_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for the longest of the five languages' texts, reserved whether it shows or not.
    progress_time_label->setMinimumWidth(kTimeLabelWidth);
    progressGrid->addWidget(progress_time_label, 0, 1);
    // Takes back the stretch given to column 0 above: now the time label's column absorbs the
    // spare width, while the title and the percentage keep their natural widths at the two ends.
    progressGrid->setColumnStretch(0, 0);
    progressGrid->setColumnStretch(1, 1);
    progressGrid->setHorizontalSpacing(14);

    progress_bar = new QProgressBar(status_area);
    // Values set on the bar must be scaled to this range: half done is PROGRESS_BAR_RESOLUTION /
    // 2, not 50 percent as a number.
    progress_bar->setRange(0, PROGRESS_BAR_RESOLUTION);
    progress_bar->setValue(0);
    // The percentage has its own label above the bar.
    progress_bar->setTextVisible(false);
    progress_bar->setFixedHeight(18);
    progress_bar->setStyleSheet(progressBarStyle(theme::ACTION, 9));
    placeInGrid(statusGrid, progress_bar, 1, 0, {}, Sticky::Stretch);

    canvas_card = makeFrame(work, "canvas_card", kCanvasColour, 14, 1, theme::CARD_BORDER);
    placeInGrid(workGrid, canvas_card, 1, 0, padding(28, 0, 22), Sticky::Fill);
    QGridLayout* cardGrid = plainGrid(canvas_card);
    cardGrid->setRowStretch(0, 1);
    cardGrid->setColumnStretch(0, 1);

    // The canvas fills its own background, so it is given the card's colour to blend in with the
    // padding around it.
    canvas = new PreviewCanvas(QColor(kCanvasColour), canvas_card);
    canvas->setCursor(Qt::ArrowCursor);
    placeInGrid(cardGrid, canvas, 0, 0, padding(12, 12), Sticky::Fill);

    // The canvas is both sender and context object, so the connections end with it. The callbacks
    // capture the panel, which must therefore live for as long as the canvas can send signals.
    PreviewCanvas* surface = canvas;
    QObject::connect(surface, &PreviewCanvas::sizeChanged, surface,
                     guarded([this](QSize) { _schedule_render(); }));
    // Positions arrive in the widget's logical pixels, while the render places the picture in
    // device pixels: at a ratio of 1.5, the point (100, 40) lies over device pixel (150, 60).
    QObject::connect(surface, &PreviewCanvas::leftPressed, surface, guarded([this](QPoint at) {
                         _on_canvas_press({at.x(), at.y()});
                     }));
    QObject::connect(surface, &PreviewCanvas::leftDragged, surface, guarded([this](QPoint at) {
                         _on_canvas_drag({at.x(), at.y()});
                     }));
    QObject::connect(surface, &PreviewCanvas::leftReleased, surface, guarded([this](QPoint at) {
                         _on_canvas_release({at.x(), at.y()});
                     }));
    QObject::connect(surface, &PreviewCanvas::leftDoubleClicked, surface, guarded([this](QPoint at) {
                         _on_canvas_double_click({at.x(), at.y()});
                     }));
    // The turn is passed on as it comes, and fine-grained devices send less than 120 at a time, so
    // one call is not necessarily one notch.
    QObject::connect(surface, &PreviewCanvas::wheelTurned, surface, guarded([this](QPoint at, int eighths) {
                         _on_canvas_wheel({at.x(), at.y()}, eighths);
                     }));
}

}  // namespace sharpener
