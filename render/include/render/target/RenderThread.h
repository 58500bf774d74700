// A render thread as the render target sees it: one per active device, owned by its device and only
// registered with the target. The target never takes a lock of the thread; it only raises the thread's
// refresh flag and wakes it. The thread takes the snapshot (getIntegrationData), its slices (takeWork,
// returnWork) and its tonemap jobs from the target.
#pragma once

#include <atomic>
#include <cstdint>

namespace Veltra {

class RenderDevice;

class RenderThread {
public:
    virtual ~RenderThread() = default;

    // The device the thread drives; null for a stand-in thread without one.
    virtual RenderDevice* device() const = 0;
    // Non-zero once the thread has failed; a failed thread takes no more work.
    virtual int32_t errorCode() const = 0;
    // The change level of the snapshot the thread works on (0 before it took one).
    virtual uint64_t snapshotChangeLevel() const = 0;
    // Wakes the thread; it then looks for a new snapshot and new work.
    virtual void notify() = 0;
    // Has the thread's device let go of the host memory it registered for its copies (the film buffers). Called
    // under the render target's main mutex before a film buffer is freed.
    virtual void releaseRegisteredMemory() = 0;

    // Set by the target when a new snapshot is there; the thread clears it when it took the snapshot.
    std::atomic<bool> refreshRequested{false};

protected:
    RenderThread() = default;
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;
};

}  // namespace Veltra
