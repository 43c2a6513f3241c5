/*
 * Keeps one replaceable function for opening addresses, created on first use and shared by the
 * whole process.
 */
#include "desktop/BrowserLauncher.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace sharpener {

namespace {
bool openWithDesktop(const std::string& address) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

BrowserLauncher& slot() {
    static BrowserLauncher launcher = openWithDesktop;
    return launcher;
}
}  // namespace

const BrowserLauncher& browserLauncher() { return slot(); }

void setBrowserLauncher(BrowserLauncher launcher) {
    // An empty function brings back the desktop handler, so browserLauncher() never returns an
    // empty one.
    slot() = launcher ? std::move(launcher) : openWithDesktop;
}

}  // namespace sharpener
