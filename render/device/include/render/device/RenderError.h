// The error code of a render thread and of the device operations that report one; the numbers are shared with
// the scripting interface.
#pragma once

#include <cstdint>

namespace Veltra {

enum RenderError : int32_t {
    RENDER_ERROR_NONE = 0,
    RENDER_ERROR_NOT_ENOUGH_DEVICE_MEMORY = 1,
    RENDER_ERROR_NOT_ENOUGH_HOST_MEMORY = 2,
    RENDER_ERROR_KERNEL_FAILED = 3,
    RENDER_ERROR_UNSPECIFIED = 5,
};

}  // namespace Veltra
