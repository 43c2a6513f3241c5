/*
 * Forwards each dialog call to the wrapped toolkit after looking up its texts in the language of
 * the application found from the parent widget. Answers such as the chosen button or file name
 * come back unchanged. Error boxes take one more step, in which an optional rule may replace the
 * translated message. No translation is stored, so each box follows the language current when it
 * opens.
 */
#include "i18n_qt/TranslatingToolkit.h"

#include <QWidget>
#include <stdexcept>

#include "base/BestEffort.h"
#include "i18n/LanguageHost.h"
#include "i18n_qt/ApplicationLookup.h"

namespace sharpener {

std::string _translate_dialog_value(const QObject* parent, std::string_view value) {
    const LanguageHost* app = _application_from_parent(parent);
    // _tr hands back an unknown key as it is, so free wording such as a file path passes through
    // unchanged.
    return app != nullptr ? app->_tr(value) : std::string(value);
}

TranslatingToolkit::TranslatingToolkit(std::shared_ptr<Toolkit> inner, FriendlyMessage friendly)
    : inner_(std::move(inner)), friendly_(std::move(friendly)) {
    // The check reads the member, because the parameter has already been moved from and is null
    // here in any case.
    if (!inner_) throw std::invalid_argument("TranslatingToolkit needs a toolkit to wrap");
}

void TranslatingToolkit::showError(QWidget* parent, const std::string& title, const std::string& message) {
    std::string shown = _translate_dialog_value(parent, message);
    if (friendly_) {
        // The rule recognises failure titles as keys too, so it gets the title untranslated. When
        // the rule itself fails, the message is shown as it is.
        bestEffort([&] {
            // An empty optional keeps the translated message; shown is changed only once the rule
            // has returned, so an exception from the rule leaves it whole.
            if (auto replacement = friendly_(parent, title, shown)) shown = std::move(*replacement);
        });
    }
    inner_->showError(parent, _translate_dialog_value(parent, title), shown);
}

void TranslatingToolkit::showWarning(QWidget* parent, const std::string& title, const std::string& message) {
    inner_->showWarning(parent, _translate_dialog_value(parent, title),
                        _translate_dialog_value(parent, message));
}

void TranslatingToolkit::showInfo(QWidget* parent, const std::string& title, const std::string& message) {
    inner_->showInfo(parent, _translate_dialog_value(parent, title),
                     _translate_dialog_value(parent, message));
}

bool TranslatingToolkit::askYesNo(QWidget* parent, const std::string& title, const std::string& message) {
    return inner_->askYesNo(parent, _translate_dialog_value(parent, title),
                            _translate_dialog_value(parent, message));
}

SaveChoice TranslatingToolkit::askSaveDiscardCancel(QWidget* parent, const SaveQuestion& question) {
    SaveQuestion shown = question;
    // The pointers refer to the copy, so the caller's question keeps its untranslated texts.
    for (std::string* text : {&shown.title, &shown.message, &shown.save, &shown.discard, &shown.cancel})
        *text = _translate_dialog_value(parent, *text);
    return inner_->askSaveDiscardCancel(parent, shown);
}

std::optional<std::string> TranslatingToolkit::askOpenFileName(QWidget* parent,
                                                               const FileDialogRequest& request) {
    return inner_->askOpenFileName(parent, translated(parent, request));
}

std::optional<std::string> TranslatingToolkit::askSaveFileName(QWidget* parent,
                                                               const FileDialogRequest& request) {
    return inner_->askSaveFileName(parent, translated(parent, request));
}

FileDialogRequest TranslatingToolkit::translated(QWidget* parent, const FileDialogRequest& request) const {
    // File-type labels are the caller's to translate; only the title passes through here.
    FileDialogRequest copy = request;
    copy.title = _translate_dialog_value(parent, request.title);
    return copy;
}

}  // namespace sharpener
