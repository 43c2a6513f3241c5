#include <QApplication>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ObjectRemoverApp.h"
#include "app/RuntimeLibraries.h"
#include "app/Splash.h"
#include "desktop/ProcessShell.h"
#include "engine/ImageFile.h"
#include "errors/FriendlyMessage.h"
#include "i18n/CatalogValidation.h"
#include "i18n_qt/TranslationHooks.h"
#include "storage/Locations.h"
#include "storage/ProgramArguments.h"
#include "ui/GuardedApplication.h"

using namespace sharpener;

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const CommandLineResult parsed = _parse_command_line(programArguments(argc, argv));
    if (!parsed.options) {
        std::fputs(parsed.standardOutput.c_str(), stdout);
        std::fputs(parsed.standardError.c_str(), stderr);
        return parsed.exitStatus;
    }
    const CommandLineOptions& options = *parsed.options;

    GuardedApplication application(argc, argv);
    // The C library's locale, not Qt's, decides number formats in our own text.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<QWidget> splash = _create_ai_splash(options);
    initImageLibrary();
    // Every location, the settings and program folders included, is fixed here once.
    startLocations();
    _load_optional_runtime();
    splash.reset();

    _enable_windows_dpi_awareness();
    _set_windows_app_id();
    _prepare_language_catalogs();
    _install_dialog_translation_hooks(_krv_friendly_message);
    _install_widget_translation_hooks();

    auto app = _create_application_root_hidden(options);
    application.exec();
    // The loop can also end without the close operation (a session ending); returning would
    // destroy the application while detached workers may still post into its queue.
    app->_close_application();
    std::_Exit(0);  // reached only when closing had begun already
}
