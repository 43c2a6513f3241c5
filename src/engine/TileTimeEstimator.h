#pragma once
#include <optional>
#include <string>

namespace sharpener {

// Elapsed time and time left of a tiled job, from the measured times between finished tiles.
// The first tile carries the model's loading and is left out; later tile times are smoothed
// (exponential average) so that one slow or fast tile does not make the estimate jump, and the
// time left shown rises again only when the estimate grows by a clear margin.
class TileTimeEstimator {
public:
    void start(double nowSeconds);
    void stop() { running_ = false; }
    bool running() const { return running_; }
    void tileDone(int done, int total, double nowSeconds);

    int done() const { return done_; }
    int total() const { return total_; }
    double elapsed(double nowSeconds) const;
    // Seconds left, or nothing until a tile time has been measured.
    std::optional<double> remaining(double nowSeconds);

private:
    bool running_ = false;
    double start_ = 0.0;
    double lastTile_ = 0.0;
    int done_ = 0;
    int total_ = 0;
    std::optional<double> perTile_;
    std::optional<double> shown_;
    double shownAt_ = 0.0;
};

// "0:42", "12:05", "1:02:03".
std::string clockText(double seconds);
// Seconds left rounded for display: to 5 s from a minute on, to whole seconds below.
double roundedTimeLeft(double seconds);

}  // namespace sharpener
