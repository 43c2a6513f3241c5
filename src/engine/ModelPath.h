#pragma once
#include <filesystem>

namespace sharpener {

// The model file to load: `canonicalPath` when it is a regular file, else the first regular
// file in `modelDir` (sorted by lower-cased name) whose name, lower-cased and without "-" and
// "_", ends with ".onnx" and contains "realesr" and "x4v3". Never throws; any problem gives
// `canonicalPath`.
std::filesystem::path _resolve_sharpen_model_path(const std::filesystem::path& modelDir,
                                                  const std::filesystem::path& canonicalPath);

// Same, with the canonical path modelDir / "realesr-general-x4v3.onnx".
std::filesystem::path _resolve_sharpen_model_path(const std::filesystem::path& modelDir);

}  // namespace sharpener
