#pragma once
#include <QFont>

namespace sharpener {

// "Segoe UI" where it exists, else the system's sans-serif. Sizes are the design's point sizes.
QFont uiFont(int pointSize, bool bold = false);

}  // namespace sharpener
