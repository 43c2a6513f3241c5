#include "engine/SharpenPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/EngineError.h"
#include "engine/MirrorPad.h"
#include "engine/NormalizeOutput.h"
#include "engine/Resample.h"
#include "engine/TileGrid.h"

namespace sharpener {
namespace {

void checkCancel(const std::atomic<bool>& cancelRequested) {
    if (cancelRequested.load()) throw SharpenCancelled();
}

// The tile at padded (y, x) as 1 x 3 x 256 x 256, cut from the 8-bit photo.
void fillTileTensor(const Image& image, int y, int x, Tensor& t) {
    t.shape = {1, 3, SHARPEN_TILE, SHARPEN_TILE};
    t.data.resize(static_cast<std::size_t>(3) * SHARPEN_TILE * SHARPEN_TILE);
    cutMirroredTile(image, y - SHARPEN_OVERLAP, x - SHARPEN_OVERLAP, SHARPEN_TILE, t.data.data());
}

// Pillow-style crop: pixels outside the tile read as black.
Image cropTile(const Image& tile, int left, int top, int right, int bottom) {
    Image out(std::max(0, right - left), std::max(0, bottom - top));
    for (int y = 0; y < out.height; ++y) {
        const int sy = top + y;
        if (sy < 0 || sy >= tile.height) continue;
        const int x0 = std::max(left, 0), x1 = std::min(right, tile.width);
        if (x1 > x0)
            std::memcpy(out.row(y) + 3 * (x0 - left), tile.row(sy) + 3 * x0,
                        static_cast<std::size_t>(x1 - x0) * 3);
    }
    return out;
}

int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The core of one enlarged tile at the output scale.
Image tileRegion(const Image& tile, const TilePlacement& place, double factor) {
    const double scaleX = tile.width / static_cast<double>(SHARPEN_TILE);
    const double scaleY = tile.height / static_cast<double>(SHARPEN_TILE);
    const TileBox box = enlargedCoreBox(place, scaleX, scaleY);
    if (std::abs(factor - scaleX) < 1e-6 && std::abs(factor - scaleY) < 1e-6)
        return cropTile(tile, roundHalfEven(box.left), roundHalfEven(box.top), roundHalfEven(box.right),
                        roundHalfEven(box.bottom));
    const ResampleFilter filter = factor < scaleX ? ResampleFilter::Lanczos : ResampleFilter::Bicubic;
    return resampleBox(tile, {box.left, box.top, box.right, box.bottom}, place.ox1 - place.ox0,
                       place.oy1 - place.oy0, filter);
}

void stitch(Image& output, const Image& region, const TilePlacement& place) {
    // The region normally has exactly the target's size; a cut-out at an odd scale may fall
    // short, and then only the part it covers is written.
    const int rows = std::min(place.oy1 - place.oy0, region.height);
    const int cols = std::min(place.ox1 - place.ox0, region.width);
    if (cols <= 0) return;
    for (int y = 0; y < rows; ++y)
        std::memcpy(output.row(place.oy0 + y) + 3 * place.ox0, region.row(y),
                    static_cast<std::size_t>(cols) * 3);
}

}  // namespace

ImagePtr runSharpen(const Image& image, double factor, InferenceSession& session, RunOptions& runOptions,
                    const std::atomic<bool>& cancelRequested, const SharpenStatusCallback& status) {
    checkCancel(cancelRequested);
    const std::vector<std::string> inputs = session.inputNames();
    if (inputs.empty()) throw EngineError("The AI ONNX file has no image input.");
    const std::string& inputName = inputs.front();

    if (image.empty() || image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        throw std::invalid_argument("The image to sharpen is empty.");
    if (!(factor > 0.0) || !std::isfinite(factor))
        throw std::invalid_argument("The scale factor must be positive.");

    const int H = image.height;
    const int W = image.width;
    const TileGrid grid = makeTileGrid(W, H);
    const OutputSize size = sharpenOutputSize(W, H, factor);
    auto output = std::make_shared<Image>(size.width, size.height);
    const int total = grid.total();
    int done = 0;
    // Reused from tile to tile: the input tensor and the 8-bit enlarged tile.
    Tensor input;
    Image tile;
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.cols; ++col) {
            checkCancel(cancelRequested);
            const TilePlacement place = placeTile(row, col, W, H, factor, size);
            fillTileTensor(image, place.y, place.x, input);
            {
                std::vector<Tensor> outputs;
                try {
                    outputs = session.run(inputName, input, runOptions);
                } catch (...) {
                    checkCancel(cancelRequested);
                    throw;
                }
                if (outputs.empty()) throw EngineError("The AI ONNX file returned no output.");
                normalizeSharpenOutputToRgb8(outputs.front(), tile);
            }  // the model's float output goes here
            if (place.writes()) stitch(*output, tileRegion(tile, place, factor), place);
            ++done;
            if (status) status("sharpen_running", sharpenProgressTarget(done, total), done, total);
        }
    }
    return output;
}

}  // namespace sharpener
