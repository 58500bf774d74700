// What the path sampler asks of a surface's material: a BSDF to evaluate and sample at a shading point, the
// emitted radiance and the opacity. Until the shader-table evaluation is in place the materials come from a
// small table of stand-in records (Lambert, smooth dielectric, emitter) indexed by material slot.
#pragma once

#include <cstdint>

#include "kernels/scene/KernelMath.h"

namespace Veltra::kernels {

enum class StandInKind : uint8_t { diffuse, dielectric };

struct StandInMaterial {
    StandInKind kind = StandInKind::diffuse;
    Rgb albedo{0.8f, 0.8f, 0.8f};
    float ior = 1.5f;
    Rgb emission{};     // radiance of the front face
    float opacity = 1;  // below 1: stochastic pass-through
};

// Lobe flags of a sampled or evaluated scattering event.
enum LobeFlags : uint32_t {
    kLobeDiffuse = 1,
    kLobeGlossy = 2,
    kLobeSpecular = 4,
    kLobeTransmission = 8,
};

struct StandInSample {
    Vec3f wi;          // world space, away from the surface
    Rgb weight;        // f cos / pdf
    float pdf = 0;     // solid angle; 0 for a specular event
    uint32_t lobes = 0;
    bool valid = false;
};

// A BSDF at one shading point in its local frame (z along the shading normal, facing the incoming ray).
class SurfaceBsdf {
public:
    SurfaceBsdf() = default;
    SurfaceBsdf(const StandInMaterial& material, const Frame& frame, bool frontFace)
        : mMaterial(&material), mFrame(frame), mFrontFace(frontFace) {}

    // Whether the BSDF has a non-specular lobe that light sampling can serve.
    bool hasNonSpecular() const { return mMaterial && mMaterial->kind == StandInKind::diffuse; }
    // f cos for the pair of world directions, and the pdf of sampling wi from wo.
    Rgb evaluate(const Vec3f& wo, const Vec3f& wi, float& pdf) const;
    StandInSample sample(const Vec3f& wo, float uLobe, Vec2f u) const;

private:
    const StandInMaterial* mMaterial = nullptr;
    Frame mFrame{};
    bool mFrontFace = true;
};

// The material table the path sampler reads.
struct SurfaceShading {
    const StandInMaterial* materials = nullptr;
    uint32_t materialCount = 0;
    const StandInMaterial& material(uint32_t slot) const;
};

}  // namespace Veltra::kernels
