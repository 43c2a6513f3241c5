#pragma once
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/BoundVariable.h"
#include "editor/CanvasEvent.h"
#include "editor/FitBitmapCache.h"
#include "editor/UiWorkQueue.h"
#include "editor/ZoomState.h"
#include "editor/ZoomedBitmap.h"
#include "engine/Image.h"
#include "ui/Scheduler.h"

namespace sharpener {

class LanguageHost;
class PreviewCanvas;

// The preview: the view mode and zoom, the pan, the comparison's divider and the pictures on
// the canvas with their caches.
class PreviewController {
public:
    struct Hooks {
        // The opened photo and the result; null without a photo.
        std::function<ImagePtr()> original;
        std::function<ImagePtr()> result;
        // The preview selector's key: "preview_original", "preview_result" or "preview_compare".
        std::function<std::string()> previewKey;
        // The photo's profile when the screen needs its colours converted; empty for sRGB.
        std::function<std::string()> displayProfile;
        // The photo's alpha plane, or null when it has none.
        std::function<const std::vector<std::uint8_t>*()> alpha;
        // Whether an image's preparation (filtered fit, halved copies) is a worker's.
        std::function<bool(const Image&)> isLarge;
        // Runs work off the UI thread.
        std::function<void(std::function<void()>)> startWorker;
        // The editor's render operations, which this controller's timers and workers ask for.
        std::function<void()> scheduleRender;
        std::function<void()> render;
        // Whether the window still exists to draw in.
        std::function<bool()> hasWindow;
        // The status line, for a picture that could not be drawn.
        std::function<void(const std::string&)> showStatus;
    };

    // canvas is the editor's canvas once built; language gives the texts drawn on it. Both,
    // and queue, must outlive the controller.
    PreviewController(const QPointer<PreviewCanvas>& canvas, const LanguageHost& language, UiWorkQueue& queue,
                      Hooks hooks);
    ~PreviewController();
    PreviewController(const PreviewController&) = delete;
    PreviewController& operator=(const PreviewController&) = delete;

    // The view selector's segments, by text key, in their order.
    static const std::vector<std::string>& viewKeys();
    // The view selector's variable: a segment's text, or empty for another zoom level.
    TextVariable& viewMode() { return view_mode; }

    // --- The view ----------------------------------------------------------------------------------
    void viewChanged();
    // The image the canvas shows: the original or the result, by the preview mode.
    ImagePtr previewImage() const;
    bool comparing() const;
    void setOriginalHeld(bool held);
    // The zoom factor the canvas shows; empty for the fit view.
    std::optional<double> zoomFactor() const;
    void zoomStep(int steps, std::optional<QPointF> anchor);
    void zoomFit();
    void zoomActual(std::optional<QPointF> at);
    void doubleClick(const CanvasEvent& event);
    void wheel(const CanvasEvent& event, int eighths);
    void press(const CanvasEvent& event);
    void drag(const CanvasEvent& event);
    void release();

    // --- Pictures ----------------------------------------------------------------------------------
    void scheduleRender();
    void render();
    // The canvas's size in device pixels as it is laid out now.
    QSize canvasDeviceSize() const;
    // A photo was opened: its fitted picture and alpha plane when a worker made them. Pan, zoom
    // spot and caches start over.
    void photoOpened(const ImagePtr& photo, const QImage& fitted, const QImage& fittedAlpha);
    // Renders soon, and once more when the window has settled after opening.
    void scheduleFollowUpRender();
    // Shutdown cancelled every timer: the canvas lets its picture go.
    void releaseForShutdown() noexcept;

private:
    friend struct PanelTestAccess;

    // The comparison view.
    struct CompareState {
        // Where the divider stands, as a fraction of the picture's width.
        double split = 0.5;
        // The space bar is held: the original is shown until it is released.
        bool original_held = false;
        // The comparison picture on the canvas in device pixels; empty when not comparing.
        QRect picture;
        bool dragging_split = false;
    };
    // Pictures and the workers making them.
    struct RenderState {
        // The follow-up render that opening a photo asks for.
        std::optional<TimerId> followup_job;
        FitBitmapCache fit_bitmaps;
        HalvingCache halvings;
        // The photo and size whose fitted picture a worker is computing.
        std::weak_ptr<const Image> fitting;
        QSize fittingSize;
        // The photo's alpha plane at the fit view's size (original and result share it).
        QImage fit_alpha;
        // Images whose halved copies a worker is making.
        std::vector<std::weak_ptr<const Image>> halving;
    };

    std::string tr(std::string_view key) const;
    void setZoom(std::optional<double> scale, std::optional<QPointF> anchor);
    void updateCanvasCursor();
    double canvasPixelRatio() const;
    static int deviceLength(int length, double ratio);
    void prepareHalvings();
    void drawPreview(const ImagePtr& image, int cw, int ch, double ratio);
    // The fitted or zoomed bitmap of image and where it lands, in device pixels, for the view
    // centred on `centre`; the centre the view settled on comes back in `centre`.
    QImage pictureBitmap(const ImagePtr& image, int cw, int ch, QPoint& topLeft,
                         std::optional<std::pair<double, double>>& centre);
    // The fit view's picture; for a large photo a quick one until a worker has the filtered one.
    QImage fitBitmap(const ImagePtr& image, int width, int height);
    void drawComparisonLabels(double ratio);
    void drawZoomLabel(int cw, int ch, double ratio);
    void drawRenderFailure(int cw, int ch, const std::string& error) noexcept;
    bool grabsDivider(const CanvasEvent& event) const;
    void dragDivider(const CanvasEvent& event);

    const QPointer<PreviewCanvas>& canvas_;
    const LanguageHost& language_;
    UiWorkQueue& queue_;
    Hooks hooks_;
    TextVariable view_mode;
    ZoomState zoom_;
    std::optional<std::pair<double, double>> _pan_center;
    std::optional<std::array<double, 4>> _pan_start;  // x, y, centre x, centre y
    CompareState compare_;
    RenderState render_;
    std::optional<TimerId> _render_job;
    std::optional<QImage> _canvas_photo;
};

}  // namespace sharpener
