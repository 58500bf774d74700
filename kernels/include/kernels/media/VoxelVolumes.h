// Voxel-grid volumes as the path sampler sees them: the volume tables of the compiled geometry, the volumes a
// ray segment crosses (through the volume hierarchy), each bound to its volume medium at the path's
// wavelengths, and the two walks over them: delta tracking of a path (free flight through the volumes and the
// medium the path is in at once, their majorants added) and ratio tracking of a shadow ray's transmittance.
//
// A volume's voxel v covers [v, v + 1) of voxel space, with the voxel's channels as its constant values. The
// ray steps through the sparse grid region by region: an empty or uniform node in one step, a brick voxel by
// voxel. Each region is constant, so its majorant is its extinction: tracking meets no null collisions and
// transmittance is a product of exponentials.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/media/Medium.h"
#include "render/devicedata/BxhLayout.h"
#include "render/devicedata/GeometryLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// "volume_bvh_tex", "volume_bvh_id_tex", "volume_instance_mats", "volumes_tex", "volume_leaves_tex",
// "volume_nodes_tex" and the shader system's "volume_media_tex".
struct VolumeTables {
    const devicedata::BxhNode3* nodes = nullptr;
    size_t nodeCount = 0;
    const uint32_t* ids = nullptr;
    size_t idCount = 0;
    const float* instances = nullptr;  // float4 units
    size_t instanceFloat4Count = 0;
    const VolumePrimitiveNode* volumes = nullptr;
    size_t volumeCount = 0;
    const float* leaves = nullptr;
    size_t leafCount = 0;
    const uint32_t* words = nullptr;
    size_t wordCount = 0;
    const uint16_t* media = nullptr;
    size_t mediaCount = 0;

    bool empty() const { return nodes == nullptr || instances == nullptr || instanceFloat4Count == 0; }
};

// The rows of a volume ramp at the path's wavelengths: the colour at ramp position x is row round(72 x).
struct BoundRamp {
    bool present = false;
    float maxValue = 1.0f;  // the grid value at ramp position 1
    SampledSpectrum rows[kVolumeRampRows];
};

// One volume instance crossed by a ray, bound for the path.
struct BoundVolume {
    // The ray in voxel space (same parameter t as in the world) and the stretch [t0, t1) inside the volume.
    Vec3f origin{0, 0, 0}, direction{0, 0, 0};
    float t0 = 0.0f, t1 = 0.0f;
    uint32_t instance = 0;  // the record's position in "volume_instance_mats"
    // The volume's grid: its node words and leaf floats, floats per voxel and channel offsets (-1 absent).
    const uint32_t* words = nullptr;
    size_t wordCount = 0;
    const float* leaves = nullptr;
    size_t leafCount = 0;
    uint32_t floatCount = 1;
    int absorptionOffset = -1, scatteringOffset = -1, emissionOffset = -1;
    float absorptionScale = 1.0f, scatteringScale = 1.0f, emissionScale = 1.0f;
    int resolution[3] = {0, 0, 0};
    uint32_t topLog2 = 5, bricksPerTop = 512, rootCount = 0;
    // The medium: coefficient per unit of channel value (colour x density) where no ramp is given, else the
    // ramp's rows times the density; emission radiance per unit of emission value.
    float density = 1.0f;
    bool invertAbsorption = false;
    SampledSpectrum absorptionColour, scatteringColour, emission;
    bool emits = false;
    float g = 0.0f;
    BoundRamp absorptionRamp, scatteringRamp, emissionRamp;
};

// At most this many volumes are tracked along one ray segment; further ones are left out of it.
inline constexpr int kMaxVolumeCrossings = 4;

struct VolumeCrossings {
    BoundVolume volumes[kMaxVolumeCrossings];
    int count = 0;
};

// The volume instances the ray (origin, unit direction) crosses between t0 and t1, bound to their media at
// the path's wavelengths; empty when the scene has none.
void findVolumeCrossings(const VolumeTables& tables, const ShadingTables& shading, const Vec3f& origin,
                         const Vec3f& direction, float t0, float t1, const SampledWavelengths& lambda,
                         VolumeCrossings& out);

// Where the ray first enters a region of the bound volume with any extinction, within its stretch [t0, t1);
// infinity when every region it crosses there is empty.
float firstOccupiedDistance(const BoundVolume& volume);

// The coefficients of a bound volume at a world point of its ray.
MediumProperties volumePropertiesAt(const BoundVolume& volume, const Vec3f& voxelPoint);

// Delta tracking through the crossed volumes together with `surrounding` over [s0, s1) (null or vacuum: no
// surrounding medium), as sampleFreeFlight does for one medium.
template <typename Sampler>
FreeFlight sampleFreeFlightWithVolumes(const VolumeCrossings& volumes, const BoundMedium* surrounding, float s0,
                                       float s1, const Vec3f& origin, const Vec3f& direction, Sampler& sampler,
                                       SampledSpectrum& beta, SampledSpectrum& rU);

// The transmittance of the crossed volumes along the ray (ratio tracking; its random numbers are hashed from
// the ray, so the estimate needs no sampler dimensions and is the same for the same ray).
SampledSpectrum volumeTransmittance(const VolumeCrossings& volumes, const Vec3f& origin, const Vec3f& direction);

}  // namespace Veltra::kernels
