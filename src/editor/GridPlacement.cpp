/*
 * Puts widgets into grid cells with padding and alignment of their own, by wrapping them in a
 * small box layout, since a grid has no margins per cell.
 */
#include "editor/GridPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QWidget>

namespace sharpener {
namespace {

// An axis without a flag is filled: Stretch fixes just the vertical position, so the width grows,
// and Fill returns no flags at all.
Qt::Alignment alignmentFor(Sticky sticky) {
    switch (sticky) {
        case Sticky::Centre:
            return Qt::AlignCenter;
        case Sticky::West:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case Sticky::East:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Sticky::Stretch:
            return Qt::AlignVCenter;
        case Sticky::TopStretch:
            return Qt::AlignTop;
        case Sticky::Fill:
            break;
    }
    return {};
}

}  // namespace

// The grid owns the returned box, which callers may adjust but must not delete.
QBoxLayout* placeInGrid(QGridLayout* grid, QWidget* widget, int row, int column, Padding pad, Sticky sticky,
                        int rowSpan, int columnSpan) {
    auto* box = new QHBoxLayout;
    box->setContentsMargins(pad.left, pad.top, pad.right, pad.bottom);
    box->setSpacing(0);
    box->addWidget(widget, 0, alignmentFor(sticky));
    grid->addLayout(box, row, column, rowSpan, columnSpan);
    return box;
}

// Constructing the grid with owner installs it as that widget's layout, so owner must not have one
// yet.
QGridLayout* plainGrid(QWidget* owner) {
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

}  // namespace sharpener
