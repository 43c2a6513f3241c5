/*
 * Sends a photo through the model tile by tile and assembles the enlarged result. Each tile is cut
 * into a reused input tensor, run into a reused output tensor, checked for finite values and
 * handed to the stitcher, which writes its box of the new image. Cancellation leaves as an
 * exception, so a partial image is not returned.
 */
#include "engine/SharpenPass.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/EngineError.h"
#include "engine/MirrorPad.h"
#include "engine/NormalizeOutput.h"
#include "engine/TileGrid.h"
#include "engine/TileStitcher.h"

namespace sharpener {
namespace {

void checkCancel(const std::atomic<bool>& cancelRequested) {
    if (cancelRequested.load()) throw SharpenCancelled();
}

// The tile at padded (y, x) as 1 x 3 x 256 x 256, cut from the 8-bit photo.
void fillTileTensor(const Image& image, int y, int x, Tensor& t) {
    t.shape = {1, 3, SHARPEN_TILE, SHARPEN_TILE};
    // The size is the same for each tile, so the buffer is allocated for the first one and then
    // reused.
    t.data.resize(static_cast<std::size_t>(3) * SHARPEN_TILE * SHARPEN_TILE);
    // Subtracting the overlap turns padded coordinates into source coordinates. The first tile
    // starts at (-16, -16), which puts its core at the photo's origin.
    cutMirroredTile(image, y - SHARPEN_OVERLAP, x - SHARPEN_OVERLAP, SHARPEN_TILE, t.data.data());
}

}  // namespace

ImagePtr runSharpen(const Image& image, double factor, InferenceSession& session, RunOptions& runOptions,
                    const std::atomic<bool>& cancelRequested, const SharpenStatusCallback& status) {
    checkCancel(cancelRequested);
    const std::vector<std::string> inputs = session.inputNames();
    if (inputs.empty()) throw EngineError("The AI ONNX file has no image input.");
    const std::string& inputName = inputs.front();

    // Also rejects a pixel buffer whose length does not match the dimensions at three bytes per
    // pixel.
    if (image.empty() || image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        throw std::invalid_argument("The image to sharpen is empty.");
    // The negated comparison catches NaN, and isfinite catches infinity.
    if (!(factor > 0.0) || !std::isfinite(factor))
        throw std::invalid_argument("The scale factor must be positive.");

    const int H = image.height;
    const int W = image.width;
    const TileGrid grid = makeTileGrid(W, H);
    const OutputSize size = sharpenOutputSize(W, H, factor);
    auto output = std::make_shared<Image>(size.width, size.height);
    const int total = grid.total();
    int done = 0;
    // Reused from tile to tile: the input tensor, the enlarged tile the model writes, and the
    // buffers that take its core to the output.
    Tensor input;
    Tensor enlarged;
    TileStitcher stitcher;
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.cols; ++col) {
            checkCancel(cancelRequested);
            const TilePlacement place = placeTile(row, col, W, H, factor, size);
            fillTileTensor(image, place.y, place.x, input);
            try {
                session.runInto(inputName, input, enlarged, runOptions);
            } catch (...) {
                // A cancel can surface as a failed run, so the flag is looked at first and
                // SharpenCancelled takes the place of the runtime's own error.
                checkCancel(cancelRequested);
                throw;
            }
            checkFiniteOutput(enlarged);
            stitcher.stitch(enlarged, place, factor, *output);
            // Counted only after stitching, so reported progress covers tiles already in the
            // output.
            ++done;
            if (status) status("sharpen_running", sharpenProgressTarget(done, total), done, total);
        }
    }
    return output;
}

}  // namespace sharpener
