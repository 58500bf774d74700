// A stopwatch on the monotonic clock, with laps, stop and resume.
#pragma once

#include <cstdint>

class Stopwatch {
public:
    explicit Stopwatch(bool stopped = false);

    double elapsed() const;  // seconds since start, leaving out time spent stopped
    double lap();            // seconds since the previous lap (or the start)
    void stop();
    void resume();
    bool isStopped() const { return stop_ != 0; }

    static int64_t now();  // nanoseconds of the monotonic clock

private:
    int64_t start_;
    int64_t lap_;
    int64_t stop_;
};
