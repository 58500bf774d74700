#include "TarqChunkJob.h"

#include <thread>

int32_t tarqWorkerCount(int32_t threads) {
    if (threads < 0) threads = static_cast<int32_t>(std::thread::hardware_concurrency());
    if (threads <= 1) return 1;
    return threads < 64 ? threads : 64;
}
