#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "engine/Image.h"
#include "engine/InferenceSession.h"
#include "engine/SharpenCancelled.h"

namespace sharpener {

// Reports progress after a tile: text key ("sharpen_running"), progress target
// 6 + int(90 * done / total), tiles done and the number of tiles.
using SharpenStatusCallback =
    std::function<void(const std::string& textKey, int progressTarget, int done, int total)>;

// The tiled sharpening pass. Cuts the photo into 256 x 256 tiles overlapping by 16 pixels
// (mirrored at the borders), runs each through `session` (input 0, all outputs, output 0 used)
// with `runOptions`, normalises the enlarged tile, resamples its core to the output scale and
// stitches the cores into a new image of max(1, round(size * factor)) pixels per side.
//
// Checks `cancelRequested` before anything else, before each tile and after a failed run, and
// throws SharpenCancelled when it is set; otherwise a failed run's exception propagates
// unchanged. Throws EngineError "The AI ONNX file has no image input." when the session
// lists no input, the normalisation's errors for an unusable output, and std::invalid_argument
// for an empty image or a factor that is not a positive finite number. `status` may be empty.
// The source image is only read.
ImagePtr runSharpen(const Image& image, double factor, InferenceSession& session, RunOptions& runOptions,
                    const std::atomic<bool>& cancelRequested, const SharpenStatusCallback& status);

}  // namespace sharpener
