// The camera response table: the film and camera response curves the imager's response value selects, one
// curve per colour channel, as the render threads upload them for tonemapping.
#pragma once

#include <cstdint>

namespace Veltra {

inline constexpr int32_t kCameraResponseLinear = 400;
inline constexpr int32_t kCameraResponseSamples = 1024;

struct CameraResponseRow {
    int32_t id;
    const char* name;  // category and name joined by "|"
    const float* red;  // null for "Linear/Off"
    const float* green;
    const float* blue;
    int32_t count;  // samples per curve, 0 without curves
};

// The row of the id, or null when the table has none.
const CameraResponseRow* findCameraResponse(int32_t id);
// All rows in table order; stores their number.
const CameraResponseRow* cameraResponseRows(uint32_t& count);

}  // namespace Veltra
