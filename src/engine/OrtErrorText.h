#pragma once
#include <string>
#include <string_view>

namespace sharpener {

// ONNX Runtime's failure text for a user: terminal colour codes, the runtime's own source file
// positions and the C++ function names behind them removed; the rest (what failed and why)
// kept.
std::string ortErrorText(std::string_view text);

}  // namespace sharpener
