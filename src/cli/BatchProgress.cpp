#include "cli/BatchProgress.h"

#include <algorithm>
#include <cmath>

#include "cli/TerminalText.h"
#include "storage/PathText.h"

namespace sharpener {

namespace {
constexpr int kBarWidth = 30;
}

// Nothing is printed until the first photo starts.
BatchProgress::BatchProgress(std::ostream& out, bool terminal, std::size_t photoCount)
    : _out(out), _terminal(terminal), _count(photoCount) {}

void BatchProgress::photoStarted(std::size_t index, const BatchItem& item) {
    _index = index;
    _photoFraction = 0;
    _name = terminalText(utf8FromPath(item.source.filename()));
    if (_terminal) drawBar();
}

void BatchProgress::tileDone(int done, int total) {
    _photoFraction = total > 0 ? static_cast<double>(done) / total : 0;
    if (_terminal) drawBar();
}

void BatchProgress::photoFinished(std::size_t index, const BatchItem& item, const std::string& error) {
    clearBar();
    const std::string position = std::to_string(index + 1) + "/" + std::to_string(_count) + " ";
    if (error.empty()) {
        _out << position << terminalText(utf8FromPath(item.source)) << " -> "
             << terminalText(utf8FromPath(item.target)) << "\n";
    } else {
        _out << position << terminalText(utf8FromPath(item.source)) << " FAILED: " << terminalText(error)
             << "\n";
    }
    _index = index + 1;
    _photoFraction = 0;
    _out.flush();
}

void BatchProgress::note(const std::string& text) {
    clearBar();
    _out << terminalText(text) << "\n";
    if (_terminal) drawBar();
}

void BatchProgress::finish() {
    clearBar();
    _out.flush();
}

void BatchProgress::drawBar() {
    const double whole = _count == 0 ? 1.0 : (static_cast<double>(_index) + _photoFraction) / _count;
    const int filled = std::clamp(static_cast<int>(whole * kBarWidth), 0, kBarWidth);
    _out << "\r\033[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
         << static_cast<int>(std::floor(whole * 100)) << "% " << std::min(_index + 1, _count) << "/" << _count
         << " " << _name << std::flush;
    _barShown = true;
}

void BatchProgress::clearBar() {
    if (!_barShown) return;
    _out << "\r\033[K";
    _barShown = false;
}

}  // namespace sharpener
