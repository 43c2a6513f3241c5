#include "desktop/ShowInFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include "base/PathText.h"

namespace sharpener {

namespace {

bool revealWithDesktop(const std::filesystem::path& file) {
    const QString path = QString::fromStdString(utf8FromPath(file));
#ifdef Q_OS_WIN
    // Explorer selects the file in its folder; the argument is one word with the comma.
    if (QProcess::startDetached("explorer.exe",
                                {QStringLiteral("/select,") + QDir::toNativeSeparators(path)}))
        return true;
#endif
    // Elsewhere there is no common way to select a file: the folder opens.
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(utf8FromPath(file.parent_path()))));
}

std::function<bool(const std::filesystem::path&)>& slot() {
    static std::function<bool(const std::filesystem::path&)> revealer = revealWithDesktop;
    return revealer;
}

}  // namespace

bool showInFolder(const std::filesystem::path& file) { return slot()(file); }

void setFolderRevealer(std::function<bool(const std::filesystem::path&)> revealer) {
    slot() = revealer ? std::move(revealer) : revealWithDesktop;
}

}  // namespace sharpener
