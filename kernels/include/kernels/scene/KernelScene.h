// The kernel's view of the bound device data: the decoded "cuParams", the camera block "cu_cam", the
// compiled geometry tables named by "cuGeo", the emitter sampling tables, the object layer tables, the UV-space
// hierarchy of baking cameras, the environment blocks with their sampling distribution and daylight, and the
// shader tables with the spectral tables. Plain pointers into device memory or host arrays, so tests can
// render a scene straight from the host's tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "geometry/traversal/SceneTraversal.h"
#include "kernels/media/VoxelVolumes.h"
#include "kernels/scene/KernelMath.h"
#include "kernels/scene/KernelParams.h"
#include "kernels/lights/EnvironmentLight.h"
#include "render/devicedata/BxhLayout.h"
#include "render/devicedata/CameraLayout.h"
#include "shading/ShadingTables.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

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
    // Instanced layout: the "instance_mats" block of each instance entry (findEmitterInstanceBlocks).
    const int32_t* instanceBlocks = nullptr;
    size_t instanceBlockCount = 0;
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

// The UV-space hierarchy of the selected objects: "uv_bvh_tex" (48-byte nodes), "uv_bvh_id_tex" (leaf lists of
// record positions in float2 units, each ended by -1) and "uv_primitive_tex" (UvTriangleRecord, four float2).
struct UvHierarchyTables {
    const devicedata::BxhNode2* nodes = nullptr;
    uint32_t nodeCount = 0;
    const int32_t* ids = nullptr;
    uint32_t idCount = 0;
    const float* records = nullptr;  // float2 units are two floats
    uint64_t recordFloat2Count = 0;
};

struct KernelScene {
    KernelParams params;
    const devicedata::KernelCameraBlock* camera = nullptr;
    traversal::SceneTables geometry{};
    uint64_t instanceFloat4Count = 0;  // the length of "instance_mats"
    // Holds the layout geometry.wide points to while the scene is in use (may stay empty: the tables are then
    // walked as they are).
    std::shared_ptr<const traversal::WideHierarchy> wideLayout;
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
    // The voxel-grid volumes and their hierarchy.
    VolumeTables volumes;
    EmitterTables emitters;
    ObjectLayerTables objectLayers;
    UvHierarchyTables uvHierarchy;
    // "cuEnvironment" lights the scene; "cuVisibleEnvironment" is what camera rays that leave the scene see.
    EnvironmentView environment;
    EnvironmentView visibleEnvironment;
    // The shader tables; their spectral tables also turn path radiance into the film's RGB.
    ShadingTables shading;
    // No material lets light through (everyMaterialOpaque of the shader tables): shadow rays stop at their
    // first hit even with alpha shadows. Left false, every surface's opacity is looked at.
    bool opaqueMaterials = false;
};

}  // namespace Veltra::kernels
