/*
 * Collects debug log lines in memory so a test can read them, with a mutex guarding the list
 * against logging from other threads.
 */
#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/DebugLog.h"

namespace sharpener::test {

// Catches the debug log's lines for the life of this object.
class CapturedDebugLog {
public:
    CapturedDebugLog() {
        setDebugLogSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~CapturedDebugLog() { setDebugLogSink(nullptr); }
    // The sink holds this object's address, so a copy would not receive lines.
    CapturedDebugLog(const CapturedDebugLog&) = delete;
    CapturedDebugLog& operator=(const CapturedDebugLog&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace sharpener::test
