// Actions of the controls that the sharpening, blending and language work fill in; until then
// each does nothing.
#include "editor/ObjectRemoverPanel.h"

namespace sharpener {

void ObjectRemoverPanel::_translate_object_remover_controls() {}

}  // namespace sharpener
