// What a press in the render view does: navigate the camera, pick something from the image, or drag a lasso.
#pragma once

#include <cstdint>

namespace Veltra {

enum ViewportInteractionMode : int32_t {
    NAVIGATE = 0,
    FILM_REGION_LASSO = 1,
    MATERIAL_PICK = 2,
    OBJECT_PICK = 3,
    FOCUS_PICK = 4,
    WHITE_BALANCE_PICK = 5,
    TARGET_PICK = 6,
    RENDER_REGION_LASSO = 7,
};

}  // namespace Veltra
