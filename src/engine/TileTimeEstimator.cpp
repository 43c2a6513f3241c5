#include "engine/TileTimeEstimator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sharpener {

namespace {
constexpr double kSmoothing = 0.1;    // weight of the newest tile time
constexpr double kRiseMargin = 1.15;  // the shown time left rises only beyond 15 %
}  // namespace

void TileTimeEstimator::start(double nowSeconds) {
    *this = TileTimeEstimator();
    running_ = true;
    start_ = nowSeconds;
    lastTile_ = nowSeconds;
}

void TileTimeEstimator::tileDone(int done, int total, double nowSeconds) {
    if (!running_ || total <= 0 || done <= done_) return;
    if (done_ > 0) {
        const double perTile = (nowSeconds - lastTile_) / (done - done_);
        perTile_ = perTile_ ? (1.0 - kSmoothing) * *perTile_ + kSmoothing * perTile : perTile;
    }
    done_ = done;
    total_ = total;
    lastTile_ = nowSeconds;
}

double TileTimeEstimator::elapsed(double nowSeconds) const { return std::max(0.0, nowSeconds - start_); }

std::optional<double> TileTimeEstimator::remaining(double nowSeconds) {
    if (!running_ || !perTile_ || total_ <= 0) return std::nullopt;
    const int left = std::max(0, total_ - done_);
    const double sinceTile = std::max(0.0, nowSeconds - lastTile_);
    // The tile in progress counts as done by the time measured so far, but never as more than done.
    const double estimate =
        std::max(0.0, std::max(*perTile_ * left - sinceTile, *perTile_ * std::max(0, left - 1)));
    if (shown_) {
        const double counted = std::max(0.0, *shown_ - (nowSeconds - shownAt_));
        if (estimate <= counted * kRiseMargin) {
            // Between clear changes the shown time counts down with the clock, toward the estimate.
            const double settled = std::min(counted, counted + (estimate - counted) * kSmoothing);
            shown_ = std::max(0.0, estimate < counted ? settled : counted);
            shownAt_ = nowSeconds;
            return shown_;
        }
    }
    shown_ = estimate;
    shownAt_ = nowSeconds;
    return shown_;
}

std::string clockText(double seconds) {
    const long long total = std::max(0LL, static_cast<long long>(std::nearbyint(seconds)));
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

double roundedTimeLeft(double seconds) {
    if (seconds >= 60.0) return std::ceil(seconds / 5.0) * 5.0;
    return std::ceil(std::max(0.0, seconds));
}

}  // namespace sharpener
