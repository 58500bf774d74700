/*
 * Turns a thread setting into a worker count between 1 and 64.
 */
#include "TarqChunkJob.h"

#include "foundation/SystemInfo.h"

int32_t tarqWorkerCount(int32_t threads) {
    if (threads < 0) threads = static_cast<int32_t>(usableProcessorCount());
    if (threads <= 1) return 1;
    return threads < 64 ? threads : 64;
}
