// Opening or saving a large photo on a worker: the editor waits with a busy cursor and a status
// line while the window goes on repainting.
#include <QApplication>
#include <QPushButton>

#include "base/BestEffort.h"
#include "editor/ObjectRemoverPanel.h"
#include "ui/PendingLayout.h"

namespace sharpener {

void ObjectRemoverPanel::beginFileWork(const std::string& status) {
    fileWork_.running = true;
    fileWork_.focus = QApplication::focusWidget();
    _set_editor_enabled(false);
    bestEffort([] { QApplication::setOverrideCursor(Qt::BusyCursor); });
    setStatus(status);
    flushPendingLayout();
}

void ObjectRemoverPanel::endFileWork() {
    if (!fileWork_.running) return;
    fileWork_.running = false;
    bestEffort([] { QApplication::restoreOverrideCursor(); });
    _set_editor_enabled(true);
    // Sharpening needs a photo; a first photo that failed to open leaves none.
    if (!original_image && remove_button) remove_button->setEnabled(false);
    if (fileWork_.focus && fileWork_.focus->isEnabled()) fileWork_.focus->setFocus();
}

}  // namespace sharpener
