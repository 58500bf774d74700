// Light-emitting primitives sampled by power from the emitter tables: a table entry is chosen by its running
// total, then a point on a triangle uniformly by area and on a sphere within the cone it subtends (pbrt-v4).
// The density of a primitive is its material's area factor (the second component of "emit_matinfo_tex")
// times its area, which is the entry's share of the running totals.
#pragma once

#include "kernels/scene/KernelScene.h"
#include "kernels/scene/SurfacePoint.h"

namespace Veltra::kernels {

struct EmitterSample {
    SurfacePoint point;
    Vec3f direction;   // unit, from the reference point towards the light point
    float distance = 0;
    float pdf = 0;     // solid angle at the reference point, the choice of the entry included
};

bool emittersSampleable(const EmitterTables& tables);

// Draws an emitter point seen from reference; false when the tables hold none or the draw lands nowhere.
bool sampleEmitter(const KernelScene& scene, const Vec3f& reference, float uEntry, Vec2f u, float time,
                   EmitterSample& sample);

// Solid-angle density with which sampleEmitter picks the hit point from reference (0 for primitives the tables
// never choose).
float emitterPdf(const KernelScene& scene, const Vec3f& reference, const SurfacePoint& point, const Vec3f& direction,
                 float distance, float time);

}  // namespace Veltra::kernels
