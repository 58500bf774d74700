// What the integrator knows of a hit point when it asks for shading: position and frames, texture
// coordinates, the object it belongs to and the material entry to evaluate.
#pragma once

#include <cstdint>

#include "render/devicedata/ShaderLayout.h"
#include "shading/ShadingMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Occlusion rays for the dirt texture, supplied by the integrator: the fraction of rays from p about the normal
// n (cosine-distributed, `rays` of them) that hit geometry within `radius`.
class OcclusionTracer {
public:
    virtual ~OcclusionTracer() = default;
    virtual float occludedFraction(const Vec3f& p, const Vec3f& n, float radius, int rays) const = 0;
};

struct SurfaceInteraction {
    Vec3f p{0, 0, 0};         // world position
    Vec3f ng{0, 0, 1};        // unit geometric normal, facing wo
    Vec3f ns{0, 0, 1};        // unit interpolated shading normal, on ng's side
    Vec3f dpdu{1, 0, 0};      // position change per unit of the primary u (or any tangent)
    Vec3f dpdv{0, 1, 0};      // per unit of the primary v
    Vec3f wo{0, 0, 1};        // unit direction towards the viewer
    Vec3f objectP{0, 0, 0};   // position in object space
    Vec3f objectN{0, 0, 1};   // geometric normal in object space
    Vec2f uv[3] = {{0, 0}, {0, 0}, {0, 0}};  // UV sets 1, 2, 3
    float w = 0.0f;           // the W coordinate (0 on surfaces without one)
    uint32_t objectIndex = 0;
    uint32_t instanceNumber = 0;
    bool frontFace = true;    // the ray hit the side the normal points to
    uint16_t material = kNoShaderIndex;  // first entry of the material
    const OcclusionTracer* occlusion = nullptr;  // for dirt textures; none reads as unoccluded
};

}  // namespace Veltra::kernels
