/*
 * Builds the interface font from families tried in order; the style hint guides the choice when
 * none is installed. The point size must be above zero.
 */
#include "ui/Fonts.h"

#include <QStringList>

namespace sharpener {

QFont uiFont(int pointSize, bool bold) {
    QFont font;
    font.setFamilies(QStringList{"Segoe UI", "DejaVu Sans", "Liberation Sans", "sans-serif"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace sharpener
