// Slider rows of the sidebar: a title and value line above a slider.
#include <QGridLayout>
#include <QLabel>
#include <cmath>

#include "editor/DarkTheme.h"
#include "editor/GridPlacement.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/StepSlider.h"
#include "editor/ThemedWidgets.h"
#include "i18n/Placeholders.h"
#include "i18n_qt/TranslatedWidgetText.h"

namespace sharpener {

// Fills two grid rows, the header line at row and the slider at row + 1, and returns row + 2 as
// the next free one: 7 gives 9. The variable is kept by address, so it must outlive the row; the
// command may be empty.
int ObjectRemoverPanel::_add_slider_row(QWidget* parent, int row, const std::string& key,
                                        DoubleVariable& variable, double from_, double to, int steps,
                                        const std::string& value_format,
                                        std::function<void(double)> command) {
    auto* grid = qobject_cast<QGridLayout*>(parent->layout());
    if (grid == nullptr) grid = plainGrid(parent);

    QWidget* line = makeTransparentFrame(parent, "slider_header");
    placeInGrid(grid, line, row, 0, padding(20, 0), Sticky::Stretch);
    QGridLayout* lineGrid = plainGrid(line);
    lineGrid->setColumnStretch(0, 1);
    QLabel* title = makeLabel(line, _tr(key), "#cfd6e2", themeFont(DEFAULT_FONT_PIXELS));
    lineGrid->addWidget(title, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* value = makeLabel(line, "", theme::BRIGHT_TEXT, themeFont(DEFAULT_FONT_PIXELS), 0,
                              Qt::AlignRight | Qt::AlignVCenter);
    lineGrid->addWidget(value, 0, 1, Qt::AlignRight | Qt::AlignVCenter);

    _i18n_widgets.emplace_back(title, key);
    _slider_rows.push_back(SliderEntry{&variable, value, value_format});
    // A copy for the lambda below, so that it doesn't depend on an element of _slider_rows that
    // may move when later rows are added.
    const SliderEntry entry = _slider_rows.back();

    auto* slider = new StepSlider(from_, to, steps, parent);
    slider->bind(&variable);
    // StepSlider writes the variable before calling this, so the label already reads the new
    // value. The label is refreshed before the caller's command runs.
    slider->setCommand([this, entry, command = std::move(command)](double moved) {
        _refresh_slider_value(entry);
        if (command) command(moved);
    });
    placeInGrid(grid, slider, row + 1, 0, padding(20, 3, 10), Sticky::Stretch);
    _editor_widgets.emplace_back(slider);

    // The value label was created empty; this writes the starting value.
    _refresh_slider_value(entry);
    return row + 2;
}

void ObjectRemoverPanel::_refresh_slider_value(const SliderEntry& entry) {
    // The label is a QPointer, so it reads as null once the widget is deleted.
    if (!entry.label || entry.variable == nullptr) return;
    // Rounds to a whole number, with halves going to the even neighbour in the default rounding
    // mode: 62.5 shows 62 and 63.5 shows 64.
    const auto whole = static_cast<long long>(std::nearbyint(entry.variable->get()));
    const std::string text = fill_placeholders(_tr(entry.format), {{"value", std::to_string(whole)}});
    setWidgetText(entry.label, text);
}

}  // namespace sharpener
