#pragma once
#include <string>
#include <string_view>

class QWidget;

namespace sharpener {

// Qt offers no hook on setText, so program code that changes the text of a label, button, check
// box, switch (QCheckBox), radio button or entry field after creating it calls these instead of
// the widget's own setter. Once _install_widget_translation_hooks() has run, a text that is a key
// of the current catalog is shown in the language of the application the widget belongs to; any
// other text, and every widget outside an application, is shown unchanged. Creation is not
// covered: creators pass texts already looked up. Other widget kinds get the text untranslated
// through their "text" / "placeholderText" property, when they have one.

// text translated for widget (see above); text itself when there is nothing to translate.
std::string _translate_widget_value(const QWidget* widget, std::string_view text);

void setWidgetText(QWidget* widget, const std::string& text);

// The hint an empty entry field shows.
void setWidgetPlaceholder(QWidget* widget, const std::string& text);

}  // namespace sharpener
