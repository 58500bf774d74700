// Where the next ray of a path starts: the hit point of a scene hit in world space with a bound on its rounding
// error (pbrt-v4's error analysis of the intersection and of the instance transform), and the origin pushed off
// the surface by that bound along the geometric normal, at least by the scene's ray epsilon (P_RAY_EPSILON),
// so that the new ray cannot hit the surface it leaves.
#pragma once

#include "geometry/traversal/SceneTraversal.h"

namespace traversal {

struct SurfacePoint {
    float position[3];
    // Per axis, a bound on |position - exact hit point|.
    float error[3];
    // The unit geometric normal in world space, not turned to the ray: triangles e1 x e2; spheres outwards;
    // displaced triangles the displaced surface's normal, turned like the base triangle's e1 x e2; hair
    // segments outwards from the axis.
    float normal[3];
};

// The hit's world-space point, error bound and geometric normal; ray and time are those of intersectScene.
SurfacePoint surfacePoint(const SceneTables& tables, const Ray& ray, float time, const SceneHit& hit);

// The origin of a ray leaving point towards direction: moved along ±normal (the side of direction) by
// max(|normal| . error, rayEpsilon), then rounded away from the surface.
void offsetRayOrigin(const SurfacePoint& point, const float direction[3], float rayEpsilon, float origin[3]);

}  // namespace traversal
