/*
 * Brings up the main window in two phases and later shuts it down. The constructor takes over the
 * options, theme and language and shows only a placeholder label; _run_startup_stages then swaps
 * it for the editor workspace and queues the first renders. The name of the current stage is kept
 * in shared state, so that a stage that throws can be named on the failure screen. Errors from
 * later callbacks go to a log, stderr and a message box instead. _close_application ends the
 * process itself and does not return to its caller.
 */
#include "app/ObjectRemoverApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/RuntimeLibraries.h"
#include "base/BestEffort.h"
#include "desktop/ShowInFolder.h"
#include "desktop/WindowIcon.h"
#include "desktop/WindowKit.h"
#include "editor/DarkTheme.h"
#include "editor/PreviewCanvas.h"
#include "engine/OrtRuntime.h"
#include "errors/StackTrace.h"
#include "errors/StartupFailureScreen.h"
#include "errors/StartupLog.h"
#include "i18n/Placeholders.h"
#include "storage/Locations.h"
#include "storage/Settings.h"
#include "ui/CallbackGuard.h"
#include "ui/Fonts.h"
#include "ui/PendingLayout.h"
#include "ui/Scheduler.h"
#include "ui/ThemeColours.h"
#include "ui/Toolkit.h"

namespace sharpener {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ObjectRemoverApp::ObjectRemoverApp(const CommandLineOptions& options)
    : QWidget(nullptr), DesktopWindowHost(desktopCallbacks()) {
    if (options.integrated) {
        // Hidden from its creation: nothing of it may flash before the reveal.
        bestEffort([&] { hide(); });
        bestEffort([&] { placeWindowFarOffScreen(this); });
        bestEffort([&] { setWindowOpacity(0.0); });
    }
    integrated_mode = options.integrated;
    // A negative handle becomes 0, the same value as when no owner is given.
    owner_hwnd = options.owner_hwnd < 0 ? 0 : options.owner_hwnd;
    input_path = options.input_path;
    output_path = options.output_path;
    _native_main_hwnd = 0;
    _set_sharpen_runtime(onnxRuntime(), onnxRuntimeLoadError());
    _applying_full_work_area = false;
    hide();

    // The cast gives null when there is no QApplication, and the theme is then skipped.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyDarkTheme(*application);
    // The name must match the selector in the style sheet below, which limits the background to
    // this widget and keeps it off the children.
    setObjectName("root");
    setStyleSheet(QString("QWidget#root { background: %1; }").arg(theme::WINDOW));
    // Without this attribute Qt does not paint a style sheet background on a QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    flushPendingLayout();

    // An empty option means no language was given. This has to come before the next lines: the Qt
    // translations are installed for current_language.
    current_language = options.language.empty() ? _load_application_language() : options.language;
    _apply_qt_translations();
    app_title = _compose_app_title();
    setWindowTitle(q(app_title));
    _schedule_windows_program_icon(this);

    _startup_stage = "Grundfenster";
    setCallbackErrorHandler([this](std::exception_ptr error) { _report_callback_error(error); });
    _build_boot_placeholder();
}

// The handler set in the constructor holds a plain pointer to this window, so it must be gone
// before the window is.
ObjectRemoverApp::~ObjectRemoverApp() { setCallbackErrorHandler(nullptr); }

void ObjectRemoverApp::_build_boot_placeholder() {
    _boot_frame = new QFrame(this);
    _boot_frame->setObjectName("bootFrame");
    _boot_frame->setStyleSheet(
        QString("QFrame#bootFrame { background: %1; border: none; }").arg(theme::WINDOW));
    _boot_label = new QLabel(_boot_frame);
    _boot_label->setText(q(fill_placeholders(_tr("startup_message"), {{"app_title", app_title}})));
    _boot_label->setAlignment(Qt::AlignCenter);
    _boot_label->setFont(uiFont(20, true));
    _boot_label->setStyleSheet(QString("color: %1; background: transparent;").arg(theme::BRIGHT_TEXT));
    layoutBootPlaceholder();
    flushPendingLayout();
}

void ObjectRemoverApp::layoutBootPlaceholder() {
    if (!_boot_frame) return;
    _boot_frame->setGeometry(rect());
    if (_boot_label) {
        _boot_label->adjustSize();
        const QSize size = _boot_label->sizeHint();
        // Centred across, slightly above the middle in height. In a 1000 x 800 window a 200 x 40
        // label gets x = 500 - 100 = 400 and y = 368 - 20 = 348.
        _boot_label->setGeometry(width() / 2 - size.width() / 2, height() * 46 / 100 - size.height() / 2,
                                 size.width(), size.height());
    }
}

void ObjectRemoverApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBootPlaceholder();
}

void ObjectRemoverApp::_begin_startup_stage(const std::string& stage) { _startup_stage = stage; }

// Each stage name is set before its work starts, so after a throw _startup_stage still names the
// step that failed.
void ObjectRemoverApp::_run_startup_stages() {
    try {
        _begin_startup_stage("Anwendungsordner");
        _ensure_application_directories();

        _begin_startup_stage("Sprache und Flaggen");
        _language_button_groups.clear();
        _language_flag_images = _load_language_flag_images();

        _begin_startup_stage("Programmstatus");
        _init_object_remover_state();

        _begin_startup_stage("Bedienoberfläche");
        // The label is a child of the frame and goes with it.
        delete _boot_frame;
        _build_object_remover_workspace();

        _begin_startup_stage("Übersetzungen");
        // Needs the finished workspace, since it puts texts on the controls and refreshes the
        // language buttons.
        _apply_language_to_all_windows();
        if (integrated_mode && main_language_bar) main_language_bar->hide();

        _begin_startup_stage("Fensterereignisse");
        openShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
        // Ctrl+O then works whichever of the program's windows is active.
        openShortcut_->setContext(Qt::ApplicationShortcut);
        QObject::connect(openShortcut_, &QShortcut::activated, guarded([this] { _open_image(); }));
        _install_editor_input();

        _begin_startup_stage("Bildbereich");
        // These run later from the event loop, outside this try block, so an error in them does
        // not reach the catch below.
        scheduler().whenIdle([this] { _render_canvas(); });
        scheduler().after(150, [this] { _render_canvas(); });
        scheduler().whenIdle([this] { _open_main_window(); });
    } catch (...) {
        _show_startup_failure(std::current_exception());
    }
}

void ObjectRemoverApp::_show_startup_failure(std::exception_ptr error) {
    _startup_error = formatStackTrace(error);
    const auto logPath = _write_startup_log(_startup_error);
    std::cerr << _startup_error << std::flush;
    bestEffort([&] { _remove_editor_input(); });
    buildStartupFailureScreen(this, *this, startupFailureDetails(_startup_stage, _startup_error, logPath),
                              [this] { _close_application(); });
    // Integrated mode starts transparent and off-screen; the failure must be seen anyway.
    bestEffort([&] { setWindowOpacity(1.0); });
    // At most 900 x 600, centred in the usable area. On 1920 x 1040 that puts the corner at 510,
    // 220; an 800 x 500 area is filled completely. With no screen the size is 900 x 600 at the
    // origin.
    bestEffort([&] {
        QScreen* primary = QGuiApplication::primaryScreen();
        const QRect area = primary != nullptr ? primary->availableGeometry() : QRect(0, 0, 900, 600);
        QRect placed(0, 0, std::min(900, area.width()), std::min(600, area.height()));
        placed.moveCenter(area.center());
        setGeometry(placed);
    });
    bestEffort([&] {
        show();
        raise();
        activateWindow();
    });
}

void ObjectRemoverApp::_report_callback_error(std::exception_ptr error) {
    const std::string trace = formatStackTrace(error);
    _write_startup_log(trace);
    std::cerr << trace << std::flush;
    // Comes last, so the log and stderr already have the whole trace, of which the box shows only
    // the end.
    bestEffort([&] { toolkit().showError(this, _tr("program_error_title"), lastCodePoints(trace, 3500)); });
}

std::optional<std::filesystem::path> ObjectRemoverApp::_write_startup_log(const std::string& error_text) {
    // No program folder: no log.
    return withFallback("finding the folder of the start-up log", std::nullopt,
                        [&] { return sharpener::_write_startup_log(error_text, _program_folder()); });
}

void ObjectRemoverApp::closeEvent(QCloseEvent* event) {
    // Keeps Qt from closing the window by itself; _close_window decides whether it really ends.
    event->ignore();
    runGuarded([this] {
        // An unsaved result or a running job is not thrown away without asking.
        _close_window();
    });
}

void ObjectRemoverApp::_close_application() {
    // A repeated call, for instance from an event raised by the steps below, must not start the
    // shutdown again.
    if (_closing) return;
    _closing = true;
    bestEffort([] {
        // Each timer is cancelled in its own bestEffort, so one failure does not leave the others
        // running.
        for (TimerId id : scheduler().pending()) bestEffort([id] { scheduler().cancel(id); });
    });
    releaseForShutdown();
    delete openShortcut_;
    bestEffort([&] {
        QCoreApplication::exit(0);
        hide();
        destroy();
    });
    // _Exit runs no destructors or exit handlers and need not flush open streams, so buffered
    // output has to be written out here.
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
    // Workers are not waited for: the host expects the process to end now.
    std::_Exit(0);
}

QWidget* ObjectRemoverApp::_root_window() { return this; }

// The qualified name is needed: a plain call would find this override again and recurse without
// end.
void ObjectRemoverApp::open_help_page() { DesktopWindowHost::open_help_page(); }

void ObjectRemoverApp::_restore_after_native_dialog() { DesktopWindowHost::_restore_after_native_dialog(); }
bool ObjectRemoverApp::_show_in_folder(const std::filesystem::path& file) { return showInFolder(file); }

DesktopCallbacks ObjectRemoverApp::desktopCallbacks() {
    // Called while the object is built: every function reads its field when it runs, not now.
    return {
        .integratedMode = [this] { return integrated_mode; },
        .ownerHwnd = [this] { return owner_hwnd; },
        .inputPath = [this] { return input_path; },
        .languageBar = [this]() -> QWidget* { return main_language_bar; },
        .imageLoaded = [this] { return original_image != nullptr; },
        .openImage = [this](const std::string& path) { _open_image(path); },
        .scheduleRender = [this] { _schedule_render(); },
        .currentLanguage = [this] { return current_language; },
        .tr = [this](const std::string& key) { return _tr(key); },
        .programFolder = [] { return _runtime_base_directory(); },
    };
}

std::unique_ptr<ObjectRemoverApp> _create_application_root_hidden(const CommandLineOptions& options) {
    auto app = std::make_unique<ObjectRemoverApp>(options);
    // A failing stage is caught inside, so the caller still gets a window, then with the failure
    // screen in it. An exception from the constructor does reach the caller.
    app->_run_startup_stages();
    return app;
}

}  // namespace sharpener
