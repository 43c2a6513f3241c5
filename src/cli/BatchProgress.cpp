/*
 * Shows the progress of a run as lines of text and, on a terminal, a bar that is redrawn in place.
 * photoStarted and tileDone update the position and redraw; photoFinished and note erase the bar
 * before they write, so that text never lands behind it. The drawing functions run only when
 * terminal_ is set, which keeps escape codes out of redirected output.
 */
#include "cli/BatchProgress.h"

#include <algorithm>
#include <cmath>

#include "base/PathText.h"
#include "cli/TerminalText.h"

namespace sharpener {

namespace {
constexpr int kBarWidth = 30;
}

// Nothing is printed until the first photo starts.
BatchProgress::BatchProgress(std::ostream& out, bool terminal, std::size_t photoCount)
    : out_(out), terminal_(terminal), count_(photoCount) {}

void BatchProgress::photoStarted(std::size_t index, const BatchItem& item) {
    index_ = index;
    photoFraction_ = 0;
    name_ = terminalText(utf8FromPath(item.source.filename()));
    if (terminal_) drawBar();
}

void BatchProgress::tileDone(int done, int total) {
    // A total of zero counts as no progress and avoids a division by zero.
    photoFraction_ = total > 0 ? static_cast<double>(done) / total : 0;
    if (terminal_) drawBar();
}

void BatchProgress::photoFinished(std::size_t index, const BatchItem& item, const std::string& error) {
    clearBar();
    const std::string position = std::to_string(index + 1) + "/" + std::to_string(count_) + " ";
    if (error.empty()) {
        out_ << position << terminalText(utf8FromPath(item.source)) << " -> "
             << terminalText(utf8FromPath(item.target)) << "\n";
    } else {
        out_ << position << terminalText(utf8FromPath(item.source)) << " FAILED: " << terminalText(error)
             << "\n";
    }
    // The finished photo now counts as a whole one, so a bar drawn before the next photoStarted
    // does not fall back.
    index_ = index + 1;
    photoFraction_ = 0;
    out_.flush();
}

void BatchProgress::note(const std::string& text) {
    clearBar();
    out_ << terminalText(text) << "\n";
    if (terminal_) drawBar();
}

void BatchProgress::finish() {
    clearBar();
    out_.flush();
}

void BatchProgress::drawBar() {
    // With 4 photos, index_ 1 and half the tiles done, whole is 1.5 / 4 = 0.375: 11 of 30 cells
    // are filled and the text reads 37% 2/4. An empty run counts as complete.
    const double whole = count_ == 0 ? 1.0 : (static_cast<double>(index_) + photoFraction_) / count_;
    const int filled = std::clamp(static_cast<int>(whole * kBarWidth), 0, kBarWidth);
    // The carriage return goes to the start of the line and ESC[K erases it, so a shorter name
    // leaves no remains of a longer one.
    out_ << "\r\033[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
         << static_cast<int>(std::floor(whole * 100)) << "% " << std::min(index_ + 1, count_) << "/" << count_
         << " " << name_ << std::flush;
    barShown_ = true;
}

void BatchProgress::clearBar() {
    // Makes repeated calls harmless and prints nothing where no bar was drawn.
    if (!barShown_) return;
    out_ << "\r\033[K";
    barShown_ = false;
}

}  // namespace sharpener
