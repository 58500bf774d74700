#include "foundation/Stopwatch.h"

#include <time.h>

int64_t Stopwatch::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Stopwatch::Stopwatch(bool stopped) : start_(now()), lap_(start_), stop_(stopped ? start_ : 0) {}

double Stopwatch::elapsed() const { return static_cast<double>((stop_ != 0 ? stop_ : now()) - start_) * 1e-9; }

double Stopwatch::lap() {
    const int64_t t = stop_ != 0 ? stop_ : now();
    const double seconds = static_cast<double>(t - lap_) * 1e-9;
    lap_ = t;
    return seconds;
}

void Stopwatch::stop() {
    if (stop_ == 0) stop_ = now();
}

void Stopwatch::resume() {
    if (stop_ == 0) return;
    const int64_t d = now() - stop_;
    start_ += d;
    lap_ += d;
    stop_ = 0;
}
