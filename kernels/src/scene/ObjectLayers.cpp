// Object layer lookups of the render layer tests.
#include "kernels/scene/ObjectLayers.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Tests a surface point against the active render layer through its object's table entry; an index
// without an entry counts as layer 1.
uint32_t objectLayerId(const ObjectLayerTables& t, uint32_t index) {
    uint32_t words[3];
    return t.entryOf(index, words) ? words[1] & 0xFFu : 1u;
}

uint32_t objectLayerIndex(const KernelScene& scene, const SurfacePoint& point) {
    return instanceObjectLayerBase(scene.geometry.instanceMatrices, point.instanceOffset) + point.objectIndex;
}

bool onActiveLayer(const KernelScene& scene, const RenderLayerView& layers, const SurfacePoint& point) {
    if (!layers.enabled()) return true;
    const bool match = objectLayerId(scene.objectLayers, objectLayerIndex(scene, point)) == layers.layerId;
    // Works as an exclusive or: with invert set, matching points fail and others pass.
    return match != layers.invert;
}

}  // namespace Veltra::kernels
