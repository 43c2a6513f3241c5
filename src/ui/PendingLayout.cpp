/*
 * Delivers the queued layout requests of all widgets, leaving other events queued.
 */
#include "ui/PendingLayout.h"

#include <QCoreApplication>
#include <QEvent>

namespace sharpener {

void flushPendingLayout() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

}  // namespace sharpener
