#pragma once
#include "i18n_qt/TranslatingToolkit.h"

namespace sharpener {

// Puts a TranslatingToolkit in front of the current toolkit. Does nothing when the current one
// already is one, so calling it twice wraps once. Call once at start-up, after the catalogs are
// loaded and before the application object exists; friendly is _krv_friendly_message.
void _install_dialog_translation_hooks(FriendlyMessage friendly);

// From now on setWidgetText and setWidgetPlaceholder translate text keys (TranslatedWidgetText.h).
// Idempotent; there is no removal.
void _install_widget_translation_hooks();

bool widgetTranslationInstalled();

}  // namespace sharpener
