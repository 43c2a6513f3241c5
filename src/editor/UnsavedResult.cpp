// The question before a sharpened result that was never saved is dropped: by opening or dropping
// another photo, or by closing the window.
#include "editor/ObjectRemoverPanel.h"
#include "i18n/Placeholders.h"
#include "ui/Toolkit.h"

namespace sharpener {

bool ObjectRemoverPanel::_result_unsaved() const {
    // In integrated mode the host decides what becomes of the result.
    if (integrated_mode || !_sharpened || !result_image) return false;
    // At strength 0 the result is the photo itself: nothing would be lost.
    return result_image != original_image && !identity_.isSaved(result_image);
}

bool ObjectRemoverPanel::_may_drop_result() {
    if (!_result_unsaved()) return true;
    SaveQuestion question;
    question.title = _tr("unsaved_title");
    question.message = fill_placeholders(_tr("unsaved_message"), {{"name", identity_.fileName()}});
    question.save = _tr("unsaved_save");
    question.discard = _tr("unsaved_discard");
    question.cancel = _tr("cancel_button");
    switch (toolkit().askSaveDiscardCancel(_root_window(), question)) {
        case SaveChoice::Save:
            // A save that is cancelled or fails keeps the result and the photo.
            return saveResultNow(false);
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

bool ObjectRemoverPanel::_may_close_window() {
    if (integrated_mode || _closing) return true;
    if (_processing || fileWork_.running) {
        return toolkit().askYesNo(_root_window(), _tr("close_during_job_title"),
                                  _tr("close_during_job_message"));
    }
    return _may_drop_result();
}

}  // namespace sharpener
