/*
 * Turns a thread setting into a count from 0 to 256, with negative meaning one per usable
 * processor, and hands it to OpenEXR's global pool.
 */
#include "imaging/ExrThreads.h"

#include <OpenEXR/ImfThreading.h>

#include "foundation/SystemInfo.h"

int32_t exrThreadCountFor(int32_t setting) {
    if (setting < 0) setting = static_cast<int32_t>(usableProcessorCount());
    if (setting <= 1) return setting < 1 ? 0 : 1;
    return setting < 256 ? setting : 256;
}

int32_t configureExrThreads(int32_t setting) {
    const int32_t count = exrThreadCountFor(setting);
    Imf::setGlobalThreadCount(count);
    return count;
}
