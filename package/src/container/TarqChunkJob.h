// Chunk coding on worker threads for the container reader and writer: one job codes one chunk, the caller
// submits jobs in file order and collects them in the same order, so the results never depend on the
// number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/WorkerThreadPool.h"

// A task of one item: the work given at construction.
class TarqChunkJob : public WorkerThreadTask<int> {
public:
    explicit TarqChunkJob(std::function<void()> work) : work_(std::move(work)) {}

    bool nextItem(int& item) override {
        if (taken_) return false;
        taken_ = true;
        item = 0;
        return true;
    }
    void processItem(const int&) override { work_(); }

private:
    std::function<void()> work_;
    bool taken_ = false;
};

// The worker count of a thread setting: 0 or 1 codes on the caller's thread (no pool), a negative value
// takes one thread per core; at most 64.
int32_t tarqWorkerCount(int32_t threads);
