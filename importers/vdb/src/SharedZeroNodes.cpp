// The process-wide counts of the tree conversions' shared zero nodes.
#include "vdb/SharedZeroNodes.h"

#include <atomic>

namespace vdb {

namespace {

std::atomic<uint64_t> made{0};
std::atomic<uint64_t> destroyed{0};

}  // namespace

SharedZeroNodeCount sharedZeroNodeCount() { return {made.load(), destroyed.load()}; }
void noteSharedZeroNodeMade() { made.fetch_add(1, std::memory_order_relaxed); }
void noteSharedZeroNodeDestroyed() { destroyed.fetch_add(1, std::memory_order_relaxed); }

}  // namespace vdb
