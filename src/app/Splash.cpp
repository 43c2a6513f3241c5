/*
 * Builds the small loading window that main shows before the slow libraries load and destroys
 * afterwards. The text follows the start-up language, and the window is painted before the
 * function returns, because no event loop is running yet. Any exception on the way yields a null
 * pointer, and start-up continues without a splash.
 */
#include "app/Splash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/CommandLine.h"
#include "base/BestEffort.h"
#include "storage/LanguageDetection.h"
#include "ui/Fonts.h"
#include "ui/ThemeColours.h"

namespace sharpener {
namespace {
const std::map<std::string, std::string> STARTUP_AI_TEXTS = {
    {"DE", "Loading..."}, {"EN", "Loading..."}, {"ES", "Loading..."},
    {"FR", "Loading..."}, {"IT", "Loading..."},
};
}  // namespace

std::string _startup_language(const CommandLineOptions& options) {
    std::string code = options.language.empty() ? _detect_windows_language() : options.language;
    // The result is always a key of the table, which the at() lookup in _create_ai_splash relies
    // on. A code without an entry, such as PT, becomes EN.
    return STARTUP_AI_TEXTS.count(code) ? code : "EN";
}

std::unique_ptr<QWidget> _create_ai_splash(const CommandLineOptions& options) {
    return withFallback("showing the splash", nullptr, [&] {
        auto splash = std::make_unique<QWidget>(
            nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen);
        splash->setObjectName("splash");
        splash->setStyleSheet(
            QString("QWidget#splash, QWidget#splashFrame { background: %1; }").arg(theme::SURFACE));
        splash->setAttribute(Qt::WA_StyledBackground);

        const int width = 560, height = 150;
        // Without a primary screen this rectangle stays the size of the window, so both offsets
        // come out as 0.
        QRect screen(0, 0, width, height);
        if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
        // On a 1920 x 1080 screen at the origin this gives x = (1920 - 560) / 2 = 680 and y =
        // (1080 - 150) / 2 = 465. The lower bound of 0 keeps the top left corner on a screen
        // smaller than the window.
        splash->setGeometry(screen.x() + std::max((screen.width() - width) / 2, 0),
                            screen.y() + std::max((screen.height() - height) / 2, 0), width, height);

        auto* frame = new QWidget(splash.get());
        frame->setObjectName("splashFrame");
        frame->setAttribute(Qt::WA_StyledBackground);
        auto* outer = new QVBoxLayout(splash.get());
        // Without margins the frame covers the whole splash.
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(frame);

        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(38, 28, 38, 28);
        layout->setSpacing(0);
        auto* label =
            new QLabel(QString::fromStdString(STARTUP_AI_TEXTS.at(_startup_language(options))), frame);
        label->setFont(uiFont(14, true));
        label->setStyleSheet(QString("color: %1; background: %2;").arg(theme::BRIGHT_TEXT, theme::SURFACE));
        layout->addWidget(label);
        layout->addSpacing(18);

        auto* bar = new QProgressBar(frame);
        bar->setRange(0, 0);  // indeterminate: Qt animates it itself
        bar->setTextVisible(false);
        bar->setMinimumWidth(470);
        bar->setFixedHeight(14);
        bar->setStyleSheet(
            QString("QProgressBar { background: #252a35; border: 1px solid #252a35; border-radius: 0px; }"
                    "QProgressBar::chunk { background: %1; border-top: 1px solid %1;"
                    " border-bottom: 1px solid %2; }")
                .arg(theme::ACTION, theme::ACTION_HOVER));
        layout->addWidget(bar);
        // Takes up the spare height, so the label and bar stay together at the top.
        layout->addStretch(1);

        splash->show();
        splash->raise();
        // Painted now: the loading that follows blocks the event loop. A window manager maps the
        // window asynchronously, so wait briefly for it to be exposed before painting.
        QElapsedTimer waited;
        waited.start();
        QApplication::processEvents();
        // Gives up after about 500 ms, so a window that is never exposed delays start-up only
        // briefly. Each pass handles events for at most about 20 ms.
        while (splash->windowHandle() && !splash->windowHandle()->isExposed() && waited.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // repaint draws at once instead of queuing a paint event; the last processEvents handles
        // what is still pending.
        splash->repaint();
        QApplication::processEvents();
        return splash;
    });
}

}  // namespace sharpener
