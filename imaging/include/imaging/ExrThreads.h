// The thread count of the OpenEXR library: its global pool compresses and decompresses the line blocks of
// every EXR file and stream the system opens (they are all opened with the global count).
#pragma once

#include <cstdint>

// The count of a thread setting: a negative value takes one thread per core, 0 keeps one thread (the
// caller's own, no pool), anything else is the number of worker threads (at most 256).
int32_t exrThreadCountFor(int32_t setting);

// Sets the library's global thread count from a setting (see exrThreadCountFor) and returns the count
// set. Called once at start-up, before any EXR file is opened.
int32_t configureExrThreads(int32_t setting = -1);
