#pragma once
#include <stdexcept>

namespace sharpener {

// A failure inside the engine (runtime, model, image file). The message is meant for the
// user's error box, so it names the file or the operation that failed.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace sharpener
