// Clocks of the container library. The process clock counts from an origin set by its first use.
#pragma once

#include <cstdint>

int64_t mClockNanoseconds();
// Stores the nanoseconds since the origin into now and returns the origin.
int64_t mClockNanoseconds(int64_t* now);
double mClockSeconds();
int64_t mElapsedNanoseconds(int64_t start);
double mElapsedSeconds(int64_t start);

// Seconds since the POSIX epoch, microsecond resolution.
double mWallClock();

struct mTimeFields {
    int32_t year = 0;
    int32_t month = 0;  // 1-12
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t nanoseconds = 0;
};
// UTC fields of seconds since the epoch.
mTimeFields mBreakDownTime(double seconds);
// Seconds since the epoch of fields read as local time.
double mComposeTime(const mTimeFields& fields);

// Wall-clock milliseconds, wrapping at 32 bits.
uint32_t mMilliseconds();
float mElapsedMillisecondsSeconds(uint32_t start);

// User CPU time of the process in seconds.
double mCpuTime();
