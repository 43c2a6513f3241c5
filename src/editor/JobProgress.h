#pragma once
#include <functional>
#include <optional>

#include "engine/TileTimeEstimator.h"
#include "ui/Scheduler.h"

namespace sharpener {

// The job's estimated progress: the bar creeps toward a target on an 80 ms tick, every finished
// tile raises the target and teaches the time estimate.
class JobProgress {
public:
    // Elapsed seconds and, once a tile time is known, the seconds left.
    struct Times {
        double elapsed = 0.0;
        std::optional<double> left;
    };
    struct Hooks {
        // Whether a job runs: while it does the bar never goes back and the tick goes on.
        std::function<bool()> jobRunning;
        // The bar's value changed, 0 ... 100.
        std::function<void(double)> showValue;
        // The times changed; nothing when no job runs.
        std::function<void(std::optional<Times>)> showTimes;
    };

    explicit JobProgress(Hooks hooks);
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    double value() const { return _progress_value; }
    double target() const { return _progress_target; }

    void setValue(double value);
    void setTarget(double value);
    // One tick: the bar a step nearer its target.
    void advance();
    void start();
    void stop(bool completed);
    // A tile finished: the time estimate learns its time, the bar catches up with the tiles.
    void tileDone(int done, int total);
    std::optional<Times> times();
    // Shutdown cancelled every timer already.
    void forgetTimer() noexcept { _progress_job.reset(); }

private:
    friend struct PanelTestAccess;

    void showTimes();

    Hooks hooks_;
    double _progress_value = 0.0;
    double _progress_target = 0.0;
    std::optional<TimerId> _progress_job;
    TileTimeEstimator times_;
};

}  // namespace sharpener
