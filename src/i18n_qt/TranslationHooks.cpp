/*
 * Switches translation on for dialogs, by wrapping the current toolkit, and for widget texts, by
 * setting a flag that the text setters query.
 */
#include "i18n_qt/TranslationHooks.h"

#include <memory>

namespace sharpener {
namespace {
bool widgetHooksInstalled = false;  // UI thread only
}  // namespace

void _install_dialog_translation_hooks(FriendlyMessage friendly) {
    std::shared_ptr<Toolkit> current = currentToolkit();
    // On a match the rule passed in is dropped and the earlier one stays.
    if (dynamic_cast<TranslatingToolkit*>(current.get()) != nullptr) return;
    setToolkit(std::make_shared<TranslatingToolkit>(std::move(current), std::move(friendly)));
}

void _install_widget_translation_hooks() { widgetHooksInstalled = true; }

bool widgetTranslationInstalled() { return widgetHooksInstalled; }

}  // namespace sharpener
