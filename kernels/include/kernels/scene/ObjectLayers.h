// Render layers: which geometry is on the active render layer (the object layer's layer id against "cuParams"
// bytes 212 (id, 0 when render layers are off), 215 (invert) and 216 (mode)) and what rays do with it.
//
// Mode 0 (normal): every ray sees all geometry, but a camera ray that first meets geometry of an inactive layer
// leaves a hole (black, alpha 0). Mode 1 (hide inactive layers): geometry of inactive layers is passed by every
// ray, shadow rays included. Mode 2 (only side effects): as mode 0, and camera rays pass the active layer as
// well, so the camera sees only the environment behind both.
#pragma once

#include <cstdint>

#include "kernels/scene/KernelScene.h"
#include "kernels/scene/SurfacePoint.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

enum class LayerVisibility : uint8_t { seen, passed, hole };

struct RenderLayerView {
    uint32_t layerId = 0;  // 0: render layers off
    bool invert = false;
    uint32_t mode = 0;

    bool enabled() const { return layerId != 0; }
    bool hidesInactive() const { return enabled() && mode == 1; }
    // What a ray does at geometry of an active (or inactive) layer; camera for the first segment of a path.
    LayerVisibility visibility(bool active, bool camera) const {
        if (!enabled()) return LayerVisibility::seen;
        if (mode == 1) return active ? LayerVisibility::seen : LayerVisibility::passed;
        if (!camera) return LayerVisibility::seen;
        if (!active) return LayerVisibility::hole;
        return mode == 2 ? LayerVisibility::passed : LayerVisibility::seen;
    }
};

inline RenderLayerView renderLayerView(const KernelParams& params) {
    return {params.layerId, params.layerInvert, params.layerMode};
}

// The layer id (low byte of the entry's second word) of object layer index `index`; 1, the default layer id,
// when the tables do not have it.
uint32_t objectLayerId(const ObjectLayerTables& tables, uint32_t index);

// The object layer index of a surface point: its instance's first index plus its object index.
uint32_t objectLayerIndex(const KernelScene& scene, const SurfacePoint& point);

// Whether point lies on the active render layer (always with render layers off).
bool onActiveLayer(const KernelScene& scene, const RenderLayerView& layers, const SurfacePoint& point);

}  // namespace Veltra::kernels
