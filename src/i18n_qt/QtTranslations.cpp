/*
 * Loads the toolkit's translation for a language and swaps it for the one held in a process-wide
 * slot.
 */
#include "i18n_qt/QtTranslations.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>
#include <memory>
#include <string>

#include "base/BestEffort.h"
#include "base/PathText.h"

namespace sharpener {

namespace {
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
}  // namespace

bool _install_qt_translations(std::string_view language_code, const std::filesystem::path& program_folder) {
    return withFallback("installing the toolkit's translations", false, [&] {
        auto next = std::make_unique<QTranslator>();
        const std::filesystem::path folder = program_folder / QT_TRANSLATIONS_SUBDIR;
        // A code of "DE" gives the file name "qtbase_de"; QTranslator::load tries the ".qm" suffix
        // itself.
        const QString file =
            QStringLiteral("qtbase_") + QString::fromStdString(std::string(language_code)).toLower();
        const bool loaded = next->load(file, QString::fromStdString(utf8FromPath(folder)));
        // The old translator goes even when the new file did not load, so the former language does
        // not linger.
        if (installed()) QCoreApplication::removeTranslator(installed().get());
        installed().reset();
        if (!loaded) return false;
        QCoreApplication::installTranslator(next.get());
        // installTranslator takes no ownership, so the slot keeps the translator alive.
        installed() = std::move(next);
        return true;
    });
}

}  // namespace sharpener
