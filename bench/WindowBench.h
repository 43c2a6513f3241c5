#pragma once
// What the window benchmarks share: a UI timer that records its largest delay, and a synthetic
// photo of a given size.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdint>

#include "engine/Image.h"

namespace sharpener::bench {

// The largest gap between ticks of a 10 ms timer while it runs.
class UiLatency {
public:
    UiLatency() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            if (now - last_ > worst_) {
                worst_ = now - last_;
                worstAt_ = last_;
            }
            last_ = now;
        });
    }
    void start() {
        worst_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start(10);
    }
    qint64 stop() {
        timer_.stop();
        // A call that blocked until the end counts as well.
        const qint64 now = clock_.elapsed();
        if (now - last_ > worst_) {
            worst_ = now - last_;
            worstAt_ = last_;
        }
        return worst_;
    }
    // When the worst delay began, in milliseconds after start().
    qint64 worstAt() const { return worstAt_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
    qint64 worstAt_ = 0;
};

// A photo-like pattern with noise, 4000 (6000 at 24 MP, 9504 from 60 MP) pixels wide.
inline Image syntheticPhoto(int megapixels) {
    const int width = megapixels >= 60 ? 9504 : (megapixels == 24 ? 6000 : 4000);
    const int height = megapixels * 1000000 / width;
    Image image(width, height);
    unsigned s = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) {
            s = s * 1664525u + 1013904223u;
            image.row(y)[x] = static_cast<std::uint8_t>(((x / 7 + y / 5) & 255) / 2 + (s >> 26));
        }
    return image;
}

}  // namespace sharpener::bench
