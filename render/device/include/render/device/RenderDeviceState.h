// The state of one render device as the device manager reports it to the user interface and scripting.
// Classic guard, not #pragma once: the exported API's public tree holds a copy of this file, and a source
// that sees both the copy and this file must define its types once.
#ifndef VELTRA_RENDER_DEVICE_RENDER_DEVICE_STATE_H
#define VELTRA_RENDER_DEVICE_RENDER_DEVICE_STATE_H

#include <cstdint>

namespace Veltra {

enum RenderDeviceState : int32_t {
    RENDER_DEVICE_STATE_UNKNOWN = 0,        // the index names no device
    RENDER_DEVICE_STATE_NOT_SUPPORTED = 1,  // no GPU program for the device
    RENDER_DEVICE_STATE_DISABLED = 2,       // supported, not active
    RENDER_DEVICE_STATE_ENABLED = 3,        // active, no render thread yet
    RENDER_DEVICE_STATE_ACTIVE_OK = 4,      // active, render thread without error
    RENDER_DEVICE_STATE_ACTIVE_FAILED = 5,  // active, render thread with an error code
};

}  // namespace Veltra

#endif  // VELTRA_RENDER_DEVICE_RENDER_DEVICE_STATE_H
