// The sharpening job and the strength blend through the real editor (offscreen Qt, real ONNX
// Runtime, real threads), with a 10 ms UI timer whose largest delay shows how responsive the
// window stays. Prints one line per figure.
//
//   window_job_bench MODEL.onnx [--job-mp 12] [--blend-mp 24] [--cli PATH]
//
// With --cli, the same job photo also goes through sharpener-cli at strength 80 and the two
// whole runs (decode, pass, strength 80, PNG) are compared.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowBench.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PanelTestAccess.h"
#include "editor/StepSlider.h"
#include "engine/ImageFile.h"
#include "engine/OrtRuntime.h"

namespace fs = std::filesystem;
using namespace sharpener;

namespace {

using bench::UiLatency;

class BenchPanel : public QWidget, public ObjectRemoverPanel {
public:
    fs::path models;
    QWidget* _root_window() override { return this; }
    void _close_application() override {}
    void open_help_page() override {}
    void _apply_language_to_all_windows() override {}
    void _select_language(const std::string&) override {}
    bool _show_in_folder(const std::filesystem::path&) override { return false; }
    // No native main window to bring back.
    void _restore_after_native_dialog() override {}
    fs::path _model_folder() const override { return models; }
    void _render_canvas() override {
        ObjectRemoverPanel::_render_canvas();
        lastRenderedImage = _preview_image();
    }
    ImagePtr lastRenderedImage;
};

// Sleeps in the event loop between events, so that the bench itself takes no core from the job.
template <class Done>
void spinUntil(Done done) {
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Image photo(int megapixels) { return bench::syntheticPhoto(megapixels); }

double seconds(qint64 ms) { return static_cast<double>(ms) / 1000.0; }

struct JobFigures {
    double open = 0, job = 0, blend = 0, save = 0;
    qint64 worstDelayDuringPass = 0;  // click to completion
    qint64 worstDelayDuringPassAt = 0;
    qint64 worstDelayAtStart = 0;  // the first 300 ms after the click
    qint64 worstDelayAfter = 0;    // completion, blend at 80, new image on the canvas
};

// Open, sharpen, wait for the default strength's image on the canvas, save as PNG.
JobFigures runJob(BenchPanel& panel, const fs::path& input, const fs::path& output) {
    JobFigures f;
    QElapsedTimer clock;
    clock.start();
    panel._open_image(input.string());
    f.open = seconds(clock.restart());
    UiLatency latency;
    latency.start();
    PanelTestAccess::removeButton(panel)->click();
    // The start: the click's own handling, the first progress tick and the worker's launch.
    spinUntil([&] { return clock.elapsed() > 300; });
    f.worstDelayAtStart = latency.stop();
    latency.start();
    spinUntil([&] { return !panel._processing(); });
    f.job = seconds(clock.restart());
    f.worstDelayDuringPass = latency.stop();
    f.worstDelayDuringPassAt = latency.worstAt();
    latency.start();
    spinUntil([&] {
        return !PanelTestAccess::blendRunning(panel) &&
               panel.lastRenderedImage == PanelTestAccess::resultImage(panel);
    });
    f.blend = seconds(clock.restart());
    f.worstDelayAfter = latency.stop();
    panel.integrated_mode = true;
    panel.output_path = output.string();
    panel._save_result();
    f.save = seconds(clock.restart());
    return f;
}

// Slider to `strength`; time until the canvas shows the new image.
double sliderToCanvas(BenchPanel& panel, int strength) {
    const ImagePtr before = PanelTestAccess::resultImage(panel);
    panel.findChild<StepSlider*>()->setValue(strength);
    QElapsedTimer clock;
    clock.start();
    spinUntil([&] {
        return PanelTestAccess::resultImage(panel) != before && !PanelTestAccess::blendRunning(panel) &&
               panel.lastRenderedImage == PanelTestAccess::resultImage(panel);
    });
    return seconds(clock.elapsed());
}

// A drag from 80 down to 20 and back, one step every 16 ms, while blends run.
qint64 dragLatency(BenchPanel& panel) {
    UiLatency latency;
    latency.start();
    auto* slider = panel.findChild<StepSlider*>();
    QElapsedTimer clock;
    clock.start();
    for (int step = 0; step <= 120; ++step) {
        const int value = step <= 60 ? 80 - step : 20 + (step - 60);
        slider->setValue(value);
        const qint64 until = 16 * (step + 1);
        while (clock.elapsed() < until) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    spinUntil([&] {
        return !PanelTestAccess::blendRunning(panel) &&
               panel.lastRenderedImage == PanelTestAccess::resultImage(panel);
    });
    return latency.stop();
}

int argInt(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}

std::string argText(int argc, char** argv, const std::string& name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_job_bench MODEL.onnx [--job-mp N] [--blend-mp N] [--cli PATH]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initImageLibrary();
    std::string pattern = (fs::temp_directory_path() / "window_job_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    fs::create_directories(work / "models");
    fs::copy_file(argv[1], work / "models" / "realesr-general-x4v3.onnx");

    std::string error;
    auto runtime = OrtRuntime::loadBesideExecutable(&error);
    if (!runtime) {
        std::fprintf(stderr, "ONNX Runtime: %s\n", error.c_str());
        return 1;
    }
    BenchPanel panel;
    panel.models = work / "models";
    panel.current_language = "EN";
    panel._set_sharpen_runtime(runtime);
    panel._init_object_remover_state();
    panel._build_object_remover_workspace();
    panel.resize(1280, 790);
    panel.show();
    QApplication::processEvents();

    const int jobMp = argInt(argc, argv, "--job-mp", 12);
    const int blendMp = argInt(argc, argv, "--blend-mp", 24);
    const fs::path jobPhoto = work / "job.png";
    saveImageFile(photo(jobMp), jobPhoto, ImageFormat::Png);

    // The same timer with nothing running: what the shared machine alone costs.
    UiLatency idle;
    idle.start();
    QElapsedTimer idleClock;
    idleClock.start();
    spinUntil([&] { return idleClock.elapsed() > 5000; });
    std::printf("worst UI delay with nothing running: %lld ms over 5 s\n",
                static_cast<long long>(idle.stop()));

    const JobFigures job = runJob(panel, jobPhoto, work / "window.png");
    std::printf("job %d MP: open %.2f s, pass %.2f s, blend at 80 %.2f s, save %.2f s\n", jobMp, job.open,
                job.job, job.blend, job.save);
    std::printf(
        "worst UI delay: %lld ms in the first 300 ms after the click, %lld ms during the rest of the pass "
        "(beginning %lld ms into it), %lld ms from completion to the new image shown\n",
        static_cast<long long>(job.worstDelayAtStart), static_cast<long long>(job.worstDelayDuringPass),
        static_cast<long long>(job.worstDelayDuringPassAt), static_cast<long long>(job.worstDelayAfter));
    const double window = job.open + job.job + job.blend + job.save;

    if (const std::string cli = argText(argc, argv, "--cli"); !cli.empty()) {
        const std::string command = "\"" + cli + "\" --model \"" + argv[1] + "\" --input \"" +
                                    jobPhoto.string() + "\" --output \"" + (work / "cli.png").string() +
                                    "\" --strength 80 2>/dev/null";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double cliSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool same = status == 0 && ImageFile(work / "cli.png").decodeRgb().rgb ==
                                             ImageFile(work / "window.png").decodeRgb().rgb;
        std::printf("window %.2f s vs sharpener-cli %.2f s: ratio %.3f; same pixels: %s\n", window,
                    cliSeconds, window / cliSeconds, same ? "yes" : "NO");
    }

    // Blends on a larger photo: the AI result is faked as the photo itself, so only blending runs.
    const fs::path blendPhoto = work / "blend.png";
    saveImageFile(photo(blendMp), blendPhoto, ImageFormat::Png);
    panel.integrated_mode = false;
    panel._open_image(blendPhoto.string());
    PanelTestAccess::sharpened(panel) = std::make_shared<const Image>(photo(blendMp));
    PanelTestAccess::sharpBase(panel) = panel.original_image;
    for (int strength : {35, 80}) {
        std::printf("blend %d MP at %d: slider to canvas %.2f s\n", blendMp, strength,
                    sliderToCanvas(panel, strength));
    }
    std::printf("drag on %d MP: worst UI delay %lld ms\n", blendMp,
                static_cast<long long>(dragLatency(panel)));
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
