/*
 * Strips a runtime failure message with two regular expressions, colour codes first and source
 * positions second, then trims trailing spaces and newlines.
 */
#include "engine/OrtErrorText.h"

#include <regex>

namespace sharpener {

std::string ortErrorText(std::string_view raw) {
    static const std::regex kColour("\x1b\\[[0-9;]*[A-Za-z]");
    // "/onnxruntime_src/core/framework/op_kernel.cc:83 virtual OrtValue* onnxruntime::X::Y(int) "
    static const std::regex kSourcePosition(
        R"((?:[A-Za-z]:)?[\\/]?[^\s\[\]]*\.(?:cc|cpp|c|h|hpp)[:(]\d+\)?(?:\s+[^()\n]*::[^()\n]*\([^)\n]*\)(?:\s*const)?)?\s*)");
    std::string text = std::regex_replace(std::string(raw), kColour, "");
    text = std::regex_replace(text, kSourcePosition, "");
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    // A message made up only of removed parts would leave the user an empty error, so a fixed
    // sentence replaces it.
    return text.empty() ? std::string("ONNX Runtime failed without saying why") : text;
}

}  // namespace sharpener
