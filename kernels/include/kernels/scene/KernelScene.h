// The kernel's view of the bound device data: the decoded "cuParams", the camera block "cu_cam", the
// compiled geometry tables named by "cuGeo", the emitter sampling tables, the environment blocks with their
// sampling distribution and the shader tables with the spectral tables. Plain pointers into device memory or host arrays, so tests
// can render a scene straight from the host's tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/traversal/SceneTraversal.h"
#include "kernels/scene/KernelMath.h"
#include "kernels/scene/KernelParams.h"
#include "render/devicedata/CameraLayout.h"
#include "render/devicedata/EnvironmentLayout.h"
#include "shading/ShadingTables.h"

namespace Veltra::kernels {

// "emit_cdf_tex", "emit_items_tex" and "emit_matinfo_tex" with the two counts of "cuGeo" (bytes 48 and 52).
struct EmitterTables {
    const float* cdf = nullptr;
    size_t cdfCount = 0;
    const uint32_t* items = nullptr;
    size_t itemCount = 0;
    const Vec2f* materialFactors = nullptr;
    size_t materialFactorCount = 0;
    uint32_t topCount = 0;
    uint32_t blockCount = 0;
};

// An environment as the kernels see it: the 28-byte block, its importance-sampling distribution ("sky_cdf_tex")
// and the radiance it shows, a latitude-longitude RGB image of width x height texels (a 1 x 1 image is a
// uniform environment). No radiance image means a black environment.
struct EnvironmentView {
    Veltra::EnvironmentSamplingParams block{};
    const float* distribution = nullptr;
    size_t distributionCount = 0;
    const float* radiance = nullptr;  // RGB triples, row-major, row 0 at the top (+y)
    uint32_t radianceWidth = 0;
    uint32_t radianceHeight = 0;
};

// "obj_index_tex" (per object index the word offset of its entry) and "obj_layers_tex" (three words per
// object layer: visibility; layer id and colour bytes; seed and baking group halves).
struct ObjectLayerTables {
    const uint32_t* entryOffsets = nullptr;
    size_t entryOffsetCount = 0;
    const uint32_t* entries = nullptr;
    size_t entryWordCount = 0;

    // The three words of an object's layer entry; false when the tables do not hold it.
    bool entryOf(uint32_t objectIndex, uint32_t words[3]) const {
        if (entryOffsets == nullptr || entries == nullptr || objectIndex >= entryOffsetCount) return false;
        const size_t at = entryOffsets[objectIndex];
        if (at + 3 > entryWordCount) return false;
        for (int i = 0; i < 3; ++i) words[i] = entries[at + i];
        return true;
    }
};

struct KernelScene {
    KernelParams params;
    const devicedata::KernelCameraBlock* camera = nullptr;
    traversal::SceneTables geometry{};
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
    EmitterTables emitters;
    ObjectLayerTables objectLayers;
    // "cuEnvironment" lights the scene; "cuVisibleEnvironment" is what camera rays that leave the scene see.
    EnvironmentView environment;
    EnvironmentView visibleEnvironment;
    // The shader tables; their spectral tables also turn path radiance into the film's RGB.
    ShadingTables shading;
};

}  // namespace Veltra::kernels
