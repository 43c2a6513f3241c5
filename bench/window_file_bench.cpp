// Opening and saving large photos and zooming through the real editor (offscreen Qt, real
// threads), with a 10 ms UI timer whose largest delay shows how responsive the window stays.
// Each figure (including the renders that follow within 600 ms) is measured twice in the same run: with the
// work on a worker, as the program does it, and on the UI thread, as it was done before. Prints one line per
// figure.
//
//   window_file_bench [--open-mp 60] [--save-mp 24] [--zoom-mp 24]
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "WindowBench.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PanelTestAccess.h"
#include "editor/PreviewCanvas.h"
#include "engine/ImageFile.h"
#include "ui/Toolkit.h"

namespace fs = std::filesystem;

using namespace sharpener;

namespace {

using bench::UiLatency;

class BenchPanel : public QWidget, public ObjectRemoverPanel {
public:
    QWidget* _root_window() override { return this; }
    void _close_application() override {}
    void open_help_page() override {}
    void _apply_language_to_all_windows() override {}
    void _select_language(const std::string&) override {}
    bool _show_in_folder(const std::filesystem::path&) override { return false; }
    // No native main window to bring back.
    void _restore_after_native_dialog() override {}
};

// Says yes to every question and names `saveAs` in the save dialog; never opens a window.
class AnsweringToolkit : public Toolkit {
public:
    std::string saveAs;
    void showError(QWidget*, const std::string& title, const std::string& message) override {
        std::fprintf(stderr, "error box: %s: %s\n", title.c_str(), message.c_str());
    }
    void showWarning(QWidget*, const std::string&, const std::string&) override {}
    void showInfo(QWidget*, const std::string&, const std::string&) override {}
    bool askYesNo(QWidget*, const std::string&, const std::string&) override { return true; }
    SaveChoice askSaveDiscardCancel(QWidget*, const SaveQuestion&) override { return SaveChoice::Discard; }
    std::optional<std::string> askOpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    std::optional<std::string> askSaveFileName(QWidget*, const FileDialogRequest&) override { return saveAs; }
};

// Sleeps in the event loop between events, as the program's own loop does: a loop that polls
// would keep a core busy and take the workers' time.
template <class Done>
void spinUntil(Done done) {
    QTimer wake;
    wake.start(5);
    while (!done()) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void waitMs(qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    spinUntil([&] { return clock.elapsed() >= ms; });
}

Image photo(int megapixels) { return bench::syntheticPhoto(megapixels); }

int argInt(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}

struct Figure {
    double seconds = 0;
    qint64 worstDelay = 0;
    qint64 worstAt = 0;  // ms after the action began
};

Figure measure(BenchPanel& panel, bool onWorker, const std::function<void()>& action,
               const std::function<bool()>& done) {
    PanelTestAccess::backgroundPixels(panel) =
        onWorker ? 4'000'000 : std::numeric_limits<std::int64_t>::max();
    UiLatency latency;
    QElapsedTimer clock;
    latency.start();
    clock.start();
    action();
    spinUntil([&] { return !PanelTestAccess::fileWorkRunning(panel) && done(); });
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    // The renders that follow (the fitted picture) count as part of it.
    const qint64 end = clock.elapsed() + 600;
    spinUntil([&] { return clock.elapsed() > end; });
    const qint64 worst = latency.stop();
    // Whatever the renderer still does for the last picture (a filtered fit on a worker) settles
    // outside the next figure.
    waitMs(2000);
    return {seconds, worst, latency.worstAt()};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initImageLibrary();
    std::string pattern = (fs::temp_directory_path() / "window_file_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    auto answers = std::make_shared<AnsweringToolkit>();
    setToolkit(answers);

    BenchPanel panel;
    panel.current_language = "EN";
    panel._init_object_remover_state();
    panel._build_object_remover_workspace();
    panel.resize(1600, 1000);
    panel.show();
    QApplication::processEvents();

    const int openMp = argInt(argc, argv, "--open-mp", 60);
    const int saveMp = argInt(argc, argv, "--save-mp", 24);
    const int zoomMp = argInt(argc, argv, "--zoom-mp", 24);

    const fs::path big = work / "big.jpg";
    saveImageFile(photo(openMp), big, ImageFormat::Jpeg);
    for (bool onWorker : {true, false}) {
        panel.original_image.reset();
        const Figure f = measure(
            panel, onWorker, [&] { panel._open_image(big.string()); },
            [&] { return panel.original_image != nullptr; });
        std::printf("open %d MP JPEG %s: %.2f s, worst UI delay %lld ms (from %lld ms on)\n", openMp,
                    onWorker ? "on a worker (now)" : "on the UI thread (before)", f.seconds,
                    static_cast<long long>(f.worstDelay), static_cast<long long>(f.worstAt));
    }

    PanelTestAccess::resultImage(panel) = std::make_shared<const Image>(photo(saveMp));
    panel.original_image = PanelTestAccess::resultImage(panel);
    for (bool onWorker : {true, false}) {
        const fs::path out = work / (onWorker ? "worker.png" : "ui.png");
        answers->saveAs = out.string();
        const Figure f = measure(
            panel, onWorker, [&] { panel._save_result(); }, [&] { return fs::exists(out); });
        std::printf("save %d MP PNG %s: %.2f s, worst UI delay %lld ms (from %lld ms on)\n", saveMp,
                    onWorker ? "on a worker (now)" : "on the UI thread (before)", f.seconds,
                    static_cast<long long>(f.worstDelay), static_cast<long long>(f.worstAt));
    }

    // Wheel zoom: one notch at a time from the fit to 800 % about the canvas centre, a notch
    // every 50 ms, then the same level again (a drag's redraw). Frames at 60 Hz last 16.7 ms.
    // First right after the photo appeared, while the workers still prepare it, then once more
    // after two seconds.
    const fs::path zoomPhoto = work / "zoom.jpg";
    saveImageFile(photo(zoomMp), zoomPhoto, ImageFormat::Jpeg);
    PanelTestAccess::backgroundPixels(panel) = 4'000'000;
    panel._open_image(zoomPhoto.string());
    spinUntil([&] { return !PanelTestAccess::fileWorkRunning(panel); });
    waitMs(200);
    const CanvasEvent centre{PanelTestAccess::canvas(panel)->width() / 2,
                             PanelTestAccess::canvas(panel)->height() / 2};
    std::printf("zoom on %d MP, canvas %d x %d (first redraw / redraw again):\n", zoomMp,
                PanelTestAccess::canvas(panel)->width(), PanelTestAccess::canvas(panel)->height());
    for (const char* when : {"right after opening", "two seconds later"}) {
        std::printf("  %s:", when);
        while (panel._zoom_factor().value_or(0.0) < 8.0) {
            QElapsedTimer clock;
            clock.start();
            panel._on_canvas_wheel(centre, 120);
            const double first = clock.nsecsElapsed() / 1e6;
            clock.restart();
            panel._render_canvas();
            const double again = clock.nsecsElapsed() / 1e6;
            std::printf(" %.0f%% %.1f/%.1f", panel._zoom_factor().value_or(0.0) * 100.0, first, again);
            std::fflush(stdout);
            waitMs(50);
        }
        std::printf(" ms\n");
        panel._zoom_fit();
        waitMs(2000);
    }
    setToolkit(nullptr);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
