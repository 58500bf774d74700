// The render region of a render target: a rectangle of the film (corners inclusive, in any order) rendered on
// its own, with a feathered margin while the rest of the film holds a valid render.
#pragma once

#include <cstdint>

struct RenderRegion {
    bool enabled = false;
    uint32_t min[2] = {0, 0};
    uint32_t max[2] = {0, 0};
    uint32_t feather = 0;

    // Two disabled regions are equal whatever their corners and feather.
    friend bool operator==(const RenderRegion& a, const RenderRegion& b) {
        if (!a.enabled || !b.enabled) return a.enabled == b.enabled;
        return a.min[0] == b.min[0] && a.min[1] == b.min[1] && a.max[0] == b.max[0] && a.max[1] == b.max[1] &&
               a.feather == b.feather;
    }
};
