// What follows rendering: a render consumer registers with the render target and receives the six render
// events on the message thread. Every operation does nothing by default, so a consumer overrides only what it
// needs and reads the rest from the render target inside the call.
#pragma once

#include <cstdint>

namespace Veltra {

// The event numbers; each calls the consumer operation of the same slot.
enum RenderEvent : int32_t {
    RENDER_EVENT_START = 0,
    RENDER_EVENT_STOP = 1,
    RENDER_EVENT_TILE_BLENDED = 2,
    RENDER_EVENT_NEW_STATISTICS = 3,
    RENDER_EVENT_NEW_IMAGE = 4,
    RENDER_EVENT_RENDER_FAILURE = 5,
};

// Consumers are not owned by the render target and are never deleted through this interface.
class RenderConsumer {
public:
    virtual void onRenderStart() {}
    virtual void onRenderStop() {}
    virtual void onTileBlended() {}
    virtual void onNewStatistics() {}
    virtual void onNewImage() {}
    virtual void onRenderFailure() {}

protected:
    RenderConsumer() = default;
    RenderConsumer(const RenderConsumer&) = default;
    RenderConsumer& operator=(const RenderConsumer&) = default;
    ~RenderConsumer() = default;
};

}  // namespace Veltra
