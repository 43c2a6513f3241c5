#pragma once
#include <stdexcept>

namespace sharpener {

// Raised by the tiled pass when the user asked to cancel; carries no data.
class SharpenCancelled : public std::runtime_error {
public:
    SharpenCancelled() : std::runtime_error("") {}
};

}  // namespace sharpener
