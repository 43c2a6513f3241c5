#include "base/DebugLog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "base/Environment.h"

namespace sharpener {

namespace {

std::mutex sinkMutex;

DebugLogSink& installedSink() {
    static DebugLogSink sink;
    return sink;
}

bool standardErrorWanted() {
    static const bool wanted = [] {
        try {
            const auto value = environmentText(kDebugLogVariable);
            return value && !value->empty();
        } catch (...) {
            return false;  // the log cannot report on itself
        }
    }();
    return wanted;
}

}  // namespace

void debugLog(std::string_view line) noexcept {
    try {
        std::lock_guard lock(sinkMutex);
        if (installedSink()) {
            installedSink()(line);
        } else if (standardErrorWanted()) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }
    } catch (...) {
        // A line that cannot be written is lost; the caller's fallback goes on.
    }
}

bool debugLogEnabled() noexcept {
    try {
        std::lock_guard lock(sinkMutex);
        return installedSink() || standardErrorWanted();
    } catch (...) {
        return false;  // as debugLog: the log cannot report on itself
    }
}

void setDebugLogSink(DebugLogSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink() = std::move(sink);
}

}  // namespace sharpener
