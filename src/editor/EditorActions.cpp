// Actions of the controls that the sharpening and blending work fill in; until then each does
// nothing.
#include "editor/ObjectRemoverPanel.h"

namespace sharpener {

void ObjectRemoverPanel::_start_sharpen() {}

void ObjectRemoverPanel::_cancel_sharpen() {}

void ObjectRemoverPanel::_schedule_blend() {}

}  // namespace sharpener
