#include "package/base/mTime.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <ctime>

namespace {

std::atomic<int64_t> gOrigin{0};

int64_t monotonicNow() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int64_t origin() {
    int64_t o = gOrigin.load(std::memory_order_acquire);
    if (o == 0) {
        int64_t expected = 0;
        int64_t now = monotonicNow();
        if (gOrigin.compare_exchange_strong(expected, now, std::memory_order_acq_rel))
            o = now;
        else
            o = expected;
    }
    return o;
}

}  // namespace

int64_t mClockNanoseconds() { return monotonicNow() - origin(); }

int64_t mClockNanoseconds(int64_t* now) {
    int64_t o = origin();
    if (now) *now = monotonicNow() - o;
    return o;
}

double mClockSeconds() { return static_cast<double>(mClockNanoseconds()) * 1e-9; }

int64_t mElapsedNanoseconds(int64_t start) { return mClockNanoseconds() - start; }

double mElapsedSeconds(int64_t start) { return static_cast<double>(mElapsedNanoseconds(start)) * 1e-9; }

double mWallClock() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

mTimeFields mBreakDownTime(double seconds) {
    double whole = std::floor(seconds);
    time_t t = static_cast<time_t>(whole);
    tm parts{};
    gmtime_r(&t, &parts);
    mTimeFields f;
    f.year = parts.tm_year + 1900;
    f.month = parts.tm_mon + 1;
    f.day = parts.tm_mday;
    f.hour = parts.tm_hour;
    f.minute = parts.tm_min;
    f.second = parts.tm_sec;
    f.nanoseconds = static_cast<int32_t>((seconds - whole) * 1e9);
    if (f.nanoseconds > 999999999) f.nanoseconds = 999999999;
    return f;
}

double mComposeTime(const mTimeFields& f) {
    tm parts{};
    parts.tm_year = f.year - 1900;
    parts.tm_mon = f.month - 1;
    parts.tm_mday = f.day;
    parts.tm_hour = f.hour;
    parts.tm_min = f.minute;
    parts.tm_sec = f.second;
    parts.tm_isdst = -1;
    return static_cast<double>(mktime(&parts)) + f.nanoseconds * 1e-9;
}

uint32_t mMilliseconds() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<uint32_t>(static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u);
}

float mElapsedMillisecondsSeconds(uint32_t start) { return static_cast<float>(mMilliseconds() - start) * 0.001f; }

double mCpuTime() {
    rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
    struct tms t;
    long ticks = sysconf(_SC_CLK_TCK);
    if (times(&t) != static_cast<clock_t>(-1) && ticks > 0) return static_cast<double>(t.tms_utime) / ticks;
    clock_t c = clock();
    if (c != static_cast<clock_t>(-1)) return static_cast<double>(c) / 1000000.0;
    return 0.0;
}
