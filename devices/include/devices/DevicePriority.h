// The render priority as a device's render thread reads it between passes: atomic copies of the manager's
// global priority (0 low, 1 medium, 2 high) and of whether this device honours it. The manager writes them
// whenever it changes either value; the render loops only read them, without taking a lock.
#pragma once

#include <atomic>
#include <cstdint>

namespace Veltra {

struct DevicePriority {
    std::atomic<uint32_t> renderPriority{2};
    std::atomic<bool> usesPriority{false};

    // The pause factor: 0.4 at low and 0.2 at medium priority, otherwise (or when not honoured) 0.
    double pauseFactor() const {
        if (!usesPriority.load(std::memory_order_relaxed)) return 0.0;
        switch (renderPriority.load(std::memory_order_relaxed)) {
        case 0: return 0.4;
        case 1: return 0.2;
        default: return 0.0;
        }
    }
};

}  // namespace Veltra
