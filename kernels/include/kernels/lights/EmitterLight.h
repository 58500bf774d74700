// Light-emitting primitives sampled by power from the emitter tables: a table entry is chosen by its running
// total (in the instanced layout first an instance, then a primitive of its geometry's block), then a point on
// a triangle uniformly by area and on a sphere within the cone it subtends (pbrt-v4). The probability of a
// primitive is its material's factor (the second component of "emit_matinfo_tex") times its object-space area
// times the square of its instance's scale (1 without instances), which is the product of the entries'
// shares of the running totals.
#pragma once

#include <vector>

#include "kernels/scene/KernelScene.h"
#include "kernels/scene/SurfacePoint.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct EmitterSample {
    SurfacePoint point;
    Vec3f direction;   // unit, from the reference point towards the light point
    float distance = 0;
    float pdf = 0;     // solid angle at the reference point, the choice of the entry included
};

bool emittersSampleable(const EmitterTables& tables);

// The instanced layout names an instance by its number and its geometry's block; this finds the instance's
// block in "instance_mats" for each instance entry: the blocks are walked in order, and an entry takes the next
// block with its instance number, its geometry's primitive offset and an emitting material slot. Empty for the
// single-mesh layout, and when an entry finds no block (the instanced emitters are then reached by BSDF
// sampling only).
void findEmitterInstanceBlocks(const EmitterTables& tables, const traversal::SceneTables& geometry,
                               uint64_t instanceFloat4Count, std::vector<int32_t>& blocks);

// Draws an emitter point seen from reference; false when the tables hold none or the draw lands nowhere.
bool sampleEmitter(const KernelScene& scene, const Vec3f& reference, float uEntry, Vec2f u, float time,
                   EmitterSample& sample);

// Solid-angle density with which sampleEmitter picks the hit point from reference (0 for primitives the tables
// never choose).
float emitterPdf(const KernelScene& scene, const Vec3f& reference, const SurfacePoint& point, const Vec3f& direction,
                 float distance, float time);

}  // namespace Veltra::kernels
