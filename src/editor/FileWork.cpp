// Opening or saving a large photo on a worker: the editor waits with a busy cursor and a status
// line while the window goes on repainting.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "base/BestEffort.h"
#include "editor/ObjectRemoverPanel.h"
#include "ui/PendingLayout.h"

namespace sharpener {

void ObjectRemoverPanel::beginFileWork(const std::string& status, bool saving) {
    fileWork_.running = true;
    fileWork_.saving = saving;
    fileWork_.closeWhenSaved = false;
    fileWork_.statusBefore = status_label ? status_label->text().toStdString() : std::string();
    // The window's own focus: right after a file dialog the window may not be active again yet,
    // and the application would name no widget at all.
    QWidget* root = _root_window();
    fileWork_.focus = root != nullptr ? root->focusWidget() : QApplication::focusWidget();
    _set_editor_enabled(false);
    bestEffort([] { QApplication::setOverrideCursor(Qt::BusyCursor); });
    setStatus(status);
    flushPendingLayout();
}

void ObjectRemoverPanel::endFileWork() {
    if (!fileWork_.running) return;
    fileWork_.running = false;
    // A failed open or save leaves the status as it was; a success puts its own.
    setStatus(fileWork_.statusBefore);
    bestEffort([] { QApplication::restoreOverrideCursor(); });
    _set_editor_enabled(true);
    // Sharpening needs a photo; a first photo that failed to open leaves none.
    if (!original_image && remove_button) remove_button->setEnabled(false);
    if (fileWork_.focus && fileWork_.focus->isEnabled()) fileWork_.focus->setFocus();
}

bool ObjectRemoverPanel::isLarge(const Image& image) const {
    return static_cast<std::int64_t>(image.width) * image.height > fileWork_.backgroundPixels;
}

}  // namespace sharpener
