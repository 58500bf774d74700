// What a render job graph asks of the application's render target and render devices: the node to render,
// the change levels, whether rendering runs, the counts of active and failed devices and the render events it
// follows. The application fills the slot; without it nothing renders and every frame fails.
#pragma once

#include <cstdint>

namespace Veltra {

class Node;

// The two render events a render job follows, delivered on the message thread.
class RenderJobListener {
public:
    virtual void onNewImage() = 0;
    virtual void onRenderFailure() = 0;

protected:
    RenderJobListener() = default;
    RenderJobListener(const RenderJobListener&) = default;
    RenderJobListener& operator=(const RenderJobListener&) = default;
    ~RenderJobListener() = default;
};

class RenderJobTarget {
public:
    virtual ~RenderJobTarget() = default;
    // Renders the render target node (no camera, geometry or material override).
    virtual void setRenderNode(Node* renderTargetNode) = 0;
    virtual uint64_t currentChangeLevel() const = 0;
    // The change level of the current image.
    virtual uint64_t renderImageChangeLevel() const = 0;
    virtual bool isRendering() const = 0;
    // Whether the render statistics report the render as finished.
    virtual bool renderFinished() const = 0;
    // The number of active devices, and of those the failed ones.
    virtual uint32_t activeDeviceCount(uint32_t& failedCount) const = 0;
    // A second registration of the same listener has no effect.
    virtual void addListener(RenderJobListener* listener) = 0;
    virtual void removeListener(RenderJobListener* listener) = 0;
};

namespace RenderJobTargets {
RenderJobTarget* target();
// Returns the target installed before.
RenderJobTarget* setTarget(RenderJobTarget* target);
}  // namespace RenderJobTargets

}  // namespace Veltra
