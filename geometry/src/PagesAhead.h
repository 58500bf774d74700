// Faulting in, on a few otherwise idle workers, the pages of tables that a serial loop is about to fill, so that
// the loop writes into resident memory instead of paying each fresh page's fault itself. Every table is split
// into the same number of steps and step k covers the k-th share of each, since the loop fills them alike; a
// step that the loop has already passed is skipped. Touching changes no byte of the tables (it only makes their
// pages resident), so the loop may write the same memory meanwhile. Only reserved, not yet written, storage is
// given: the owner stops the faulting before any table may move (a reallocation) and before the storage goes.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <tbb/task_group.h>

#include "foundation/HugePages.h"

namespace geometry::detail {

class PagesAhead {
public:
    PagesAhead() = default;
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;
    ~PagesAhead() { stop(); }

    // Adds [data, data + bytes) to be faulted in; before start only.
    void add(void* data, size_t bytes) {
        if (data && bytes != 0) regions_.push_back({static_cast<char*>(data), bytes});
    }

    // Starts tasks that fault the tables in over steps of about stepBytes of the largest table; nothing when no
    // table is large enough to be worth it.
    void start(unsigned tasks, size_t stepBytes = Veltra::kHugePageBytes) {
        size_t largest = 0;
        for (const Region& region : regions_) largest = std::max(largest, region.bytes);
        if (largest < 2 * stepBytes || tasks == 0) return;
        steps_ = (largest + stepBytes - 1) / stepBytes;
        running_ = true;
        for (unsigned t = 0; t < tasks; ++t) group_.run([this] { touchSteps(); });
    }

    // The loop's progress as the share of the tables written, in millionths.
    void reached(uint64_t millionths) { reached_.store(millionths, std::memory_order_relaxed); }

    // Stops the tasks and waits for them; the tables may then move or go.
    void stop() {
        if (!running_) return;
        stopping_.store(true, std::memory_order_relaxed);
        group_.wait();
        running_ = false;
    }

    // Waits until every step is touched or skipped.
    void finish() {
        if (!running_) return;
        group_.wait();
        running_ = false;
    }

    size_t stepsTouched() const { return touched_.load(std::memory_order_relaxed); }

private:
    struct Region {
        char* begin;
        size_t bytes;
    };

    void touchSteps() {
        for (;;) {
            if (stopping_.load(std::memory_order_relaxed)) return;
            const size_t step = next_.fetch_add(1, std::memory_order_relaxed);
            if (step >= steps_) return;
            // A step whose end the loop has passed is left to it.
            if ((step + 1) * 1000000 <= reached_.load(std::memory_order_relaxed) * steps_) continue;
            for (const Region& region : regions_) {
                const size_t begin = region.bytes / steps_ * step;
                const size_t end = step + 1 == steps_ ? region.bytes : region.bytes / steps_ * (step + 1);
                Veltra::populatePages(region.begin + begin, end - begin);
            }
            touched_.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::vector<Region> regions_;
    size_t steps_ = 0;
    bool running_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> next_{0};
    std::atomic<uint64_t> reached_{0};
    std::atomic<size_t> touched_{0};
    tbb::task_group group_;
};

}  // namespace geometry::detail
