#pragma once
#include <QWidget>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "desktop/DesktopWindowHost.h"
#include "editor/ObjectRemoverPanel.h"

class QFrame;
class QLabel;
class QShortcut;

namespace sharpener {

// The root window and the one application object: the editor panel in the themed root window,
// plus start-up, window management and shutdown.
class ObjectRemoverApp : public QWidget, public ObjectRemoverPanel, public DesktopWindowHost {
public:
    explicit ObjectRemoverApp(const CommandLineOptions& options);
    ~ObjectRemoverApp() override;

    // The stage now running; shown on the failure screen.
    std::string _startup_stage;
    std::string _startup_error;
    QPointer<QFrame> _boot_frame;
    QPointer<QLabel> _boot_label;

    // Ends the process with status 0; never returns once closing has begun.
    void _close_application() override;

    QWidget* _root_window() override;
    void open_help_page() override;
    void _restore_after_native_dialog() override;
    bool _show_in_folder(const std::filesystem::path& file) override;

    // --- Language switching ---------------------------------------------------------------------
    // Saves the choice first; when that fails, shows why and changes nothing. Otherwise reloads
    // the catalogs (no validation, no fill) and sets every text again.
    void _select_language(const std::string& language_code) override;
    // Throws std::filesystem::filesystem_error when the preference cannot be written.
    void _save_language_preference(const std::string& language_code);
    void _apply_language_to_all_windows() override;

    // --- Unexpected errors ----------------------------------------------------------------------
    // The handler of errors raised in UI callbacks: trace to the log and standard error, then the
    // error box; the program goes on.
    void _report_callback_error(std::exception_ptr error);
    // Replaces startup_error.log in the program folder; its path, or nothing when writing failed.
    std::optional<std::filesystem::path> _write_startup_log(const std::string& error_text);

    // The start-up stages in order; a failing stage shows the failure screen instead.
    void _run_startup_stages();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Names the stage that now runs; every stage begins here.
    virtual void _begin_startup_stage(const std::string& stage);

private:
    // The toolkit's own texts (standard buttons, file dialogs) in the current language.
    void _apply_qt_translations();
    void _build_boot_placeholder();
    void layoutBootPlaceholder();
    void _show_startup_failure(std::exception_ptr error);

    // The desktop layer's view of this object.
    DesktopCallbacks desktopCallbacks();

    QPointer<QShortcut> openShortcut_;
};

// Builds the application object; in integrated mode it stays transparent and off-screen until
// the reveal.
std::unique_ptr<ObjectRemoverApp> _create_application_root_hidden(const CommandLineOptions& options);

}  // namespace sharpener
