// The baking camera's rays through the UV-space hierarchy.
#include "kernels/camera/BakingCamera.h"

#include "geometry/traversal/UvPointQuery.h"
#include "kernels/scene/SurfacePoint.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Turns a film sample into a ray by looking up the triangle that covers its UV position, then
// aiming at or away from that surface point. The result has two stages: covered once a triangle is
// found, valid only after a usable direction exists.
CameraRay generateBakingRay(const KernelScene& scene, uint32_t width, uint32_t height, const CameraSample& sample) {
    CameraRay ray;
    ray.covered = false;
    const devicedata::KernelCameraBlock& c = *scene.camera;
    const devicedata::CameraBakingMode& baking = c.endOrMode.baking;
    if (width == 0 || height == 0 || !scene.geometry.primitives) return ray;
    const float u = baking.uvBoxMin[0] + sample.film.x / float(width) * baking.uvBoxSize[0];
    // Film y runs opposite to v: with height 4, film.y 1 lands at 0.75 of the box.
    const float v = baking.uvBoxMin[1] + (1.0f - sample.film.y / float(height)) * baking.uvBoxSize[1];
    const UvHierarchyTables& t = scene.uvHierarchy;
    const traversal::UvHierarchy hierarchy{t.nodes, t.nodeCount, t.ids, t.idCount, t.records, t.recordFloat2Count};
    traversal::UvHit hit;
    if (!traversal::findUvTriangle(hierarchy, u, v, hit)) return ray;
    // hit.record counts float2 units, hence the doubling; words 6 and 7 hold integers stored as
    // float bits.
    const float* record = t.records + uint64_t(hit.record) * 2;
    const uint32_t reference = loadAs<uint32_t>(record + 6);
    const int32_t tableOffset = loadAs<int32_t>(record + 7);
    const uint32_t kind = reference & 7u;
    if (kind != 0 && kind != 1) return ray;
    // Set before the remaining checks, so a sample they reject still counts as covered.
    ray.covered = true;
    ray.time = c.motion ? sample.time : 0.0f;
    const int32_t instance = scene.geometry.instanceMatrices ? tableOffset : -1;
    const SurfacePoint p = triangleSurfacePointAt(scene.geometry, reference, instance, ray.time, hit.b1, hit.b2);
    const Vec3f n = p.geometricNormal;
    // Negated so that a NaN normal is rejected along with a zero one.
    if (!(dot(n, n) > 0.5f)) return ray;

    // The direction the camera ray arrives at the point with.
    Vec3f towards = -n;
    if (baking.bakeFromPosition) {
        const Vec3f toCamera = loadVec3(c.frames[devicedata::FRAME_START_EYE1].position) - p.position;
        const float distance = length(toCamera);
        if (!(distance > 0.0f)) return ray;
        if (baking.backfaceCulling && dot(toCamera, n) < 0.0f) return ray;  // black: the face looks away
        towards = toCamera * (-1.0f / distance);
    }
    if (baking.bakeOutwards) {
        ray.direction = -towards;
    } else {
        // Starting just off the surface, this ray runs straight back into the point being baked.
        ray.direction = towards;
    }
    // Either way the ray starts on the viewer's side of the surface.
    ray.origin = offsetRayOrigin(p, -towards, scene.params.rayEpsilon);
    // Zero suffices because the origin is already offset by at least rayEpsilon.
    ray.tMin = 0.0f;
    ray.tMax = 1e30f;
    ray.valid = true;
    return ray;
}

}  // namespace Veltra::kernels
