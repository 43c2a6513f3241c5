#include "base/BestEffort.h"

#include <string>

namespace sharpener {

void logFallback(std::string_view what, std::string_view reason) noexcept {
    if (!debugLogEnabled()) return;
    try {
        std::string line(what);
        line.append(" failed, fallback used: ").append(reason);
        debugLog(line);
    } catch (...) {
        // Out of memory for the line: the fallback itself still holds.
    }
}

}  // namespace sharpener
