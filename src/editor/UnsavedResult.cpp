// The question before a sharpened result that was never saved is dropped: by opening or dropping
// another photo, or by closing the window.
#include "editor/ObjectRemoverPanel.h"
#include "i18n/Placeholders.h"
#include "ui/Toolkit.h"

namespace sharpener {

bool ObjectRemoverPanel::_result_unsaved() const {
    // In integrated mode the host decides what becomes of the result.
    if (integrated_mode || !blender_.sharpened() || !result_image) return false;
    // At strength 0 the result is the photo itself: nothing would be lost.
    return result_image != original_image && !identity_.isSaved(result_image);
}

void ObjectRemoverPanel::_drop_result_then(const std::function<void()>& proceed) {
    if (!_result_unsaved()) {
        proceed();
        return;
    }
    SaveQuestion question;
    question.title = _tr("unsaved_title");
    question.message = fill_placeholders(_tr("unsaved_message"), {{"name", identity_.fileName()}});
    question.save = _tr("unsaved_save");
    question.discard = _tr("unsaved_discard");
    question.cancel = _tr("cancel_button");
    switch (toolkit().askSaveDiscardCancel(_root_window(), question)) {
        case SaveChoice::Save:
            // A large result is written on the save worker; the action waits for it. A save that
            // is cancelled or fails keeps the result and the photo.
            saveResult(proceed);
            return;
        case SaveChoice::Discard:
            proceed();
            return;
        case SaveChoice::Cancel:
            return;
    }
}

void ObjectRemoverPanel::_close_window() {
    if (integrated_mode || _closing) {
        _close_application();
        return;
    }
    if (fileWork_.running && fileWork_.saving) {
        // Never leave a half-written file: the window closes once the save is done.
        fileWork_.closeWhenSaved = true;
        setStatus(_tr("closing_after_save"));
        return;
    }
    // A photo still being read loses nothing: its worker ends with the program.
    if (fileWork_.running) {
        _close_application();
        return;
    }
    if (_processing()) {
        if (toolkit().askYesNo(_root_window(), _tr("close_during_job_title"),
                               _tr("close_during_job_message")))
            _close_application();
        return;
    }
    _drop_result_then([this] { _close_application(); });
}

}  // namespace sharpener
