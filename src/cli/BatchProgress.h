#pragma once
#include <cstddef>
#include <ostream>
#include <string>

#include "cli/BatchPlan.h"

namespace sharpener {

// What a run tells the user while it works. On a terminal: one bar for the whole run, redrawn
// in place, with finished photos' lines above it. Otherwise: a plain line per photo.
class BatchProgress {
public:
    BatchProgress(std::ostream& out, bool terminal, std::size_t photoCount);

    void photoStarted(std::size_t index, const BatchItem& item);
    void tileDone(int done, int total);
    // `error` empty means the photo was written.
    void photoFinished(std::size_t index, const BatchItem& item, const std::string& error);
    // A line above the bar.
    void note(const std::string& text);
    // Ends the bar's line so that the summary starts on its own.
    void finish();

private:
    void drawBar();
    void clearBar();

    std::ostream& out_;
    bool terminal_;
    std::size_t count_;
    std::size_t index_ = 0;
    double photoFraction_ = 0;
    std::string name_;
    bool barShown_ = false;
};

}  // namespace sharpener
