/*
 * Finds the help target for a language, turns it into an address and hands that to the browser
 * launcher. _open_help_page drives the steps in that order and separates three outcomes for the
 * user: no target configured, an exception on the way, and a launcher that answered false. Each
 * has its own message text.
 */
#include "desktop/HelpPage.h"

#include <QDir>
#include <QString>
#include <QUrl>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/PathText.h"
#include "base/Text.h"
#include "desktop/BrowserLauncher.h"
#include "i18n/Placeholders.h"
#include "storage/StorageConstants.h"
#include "ui/Toolkit.h"

namespace sharpener {

namespace fs = std::filesystem;

namespace {

bool isWebAddress(const std::string& target) {
    const std::string lower = [&] {
        std::string out = target;
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }();
    return lower.starts_with("https://") || lower.starts_with("http://");
}

// Full encoding keeps the URI valid for names with special characters; a space becomes %20.
std::string fileUri(const fs::path& path) {
    const QString local = QDir::fromNativeSeparators(QString::fromStdString(utf8FromPath(path)));
    return QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

std::string _help_target_text(const std::string& language) {
    std::string_view entry = languageTableEntry(KRV_HELP_URL, language);
    if (entry.empty()) entry = languageTableEntry(KRV_HELP_URL, FALLBACK_LANGUAGE);
    return trimText(entry);
}

HelpTarget _resolve_help_target(const std::string& target, const fs::path& program_folder) {
    if (isWebAddress(target)) return {target, target};
    fs::path path = pathFromUtf8(target);
    if (path.is_relative()) path = program_folder / path;
    // weakly_canonical accepts a path whose end does not exist, so a missing file reaches the
    // check below and is reported with its full path. With the program folder /app,
    // "docs/../help.html" becomes /app/help.html.
    path = fs::weakly_canonical(fs::absolute(path));
    const std::string shown = utf8FromPath(path);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        throw std::runtime_error("Die lokale Hilfedatei wurde nicht gefunden:\n" + shown);
    }
    return {fileUri(path), shown};
}

void _open_help_page(QWidget* parent, const std::string& language, const TextLookup& tr,
                     const fs::path& program_folder) {
    const std::string target = _help_target_text(language);
    if (target.empty()) {
        toolkit().showError(parent, tr("help_not_configured_title"), tr("help_not_configured_message"));
        return;
    }
    HelpTarget resolved;
    bool opened = false;
    // Kept apart from opened, because a launcher that returns false gives no error text, only the
    // target to show.
    std::optional<std::string> failure;
    try {
        resolved = _resolve_help_target(target, program_folder);
        opened = browserLauncher()(resolved.address);
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        // Catches what is not a std::exception, so that nothing thrown by the resolver or launcher
        // leaves the button's action.
        failure = tr("unknown_error");
    }
    if (failure) {
        toolkit().showError(parent, tr("help_open_failed_title"),
                            fill_placeholders(tr("help_open_failed_message"), {{"error", *failure}}));
        return;
    }
    if (!opened) {
        toolkit().showError(
            parent, tr("help_open_failed_title"),
            fill_placeholders(tr("help_target_open_failed_message"), {{"target", resolved.shown}}));
    }
}

}  // namespace sharpener
