// The baseline (SSE4) build of the traversal, and the public single-primitive tests that brute-force checks
// share with it.
#define VELTRA_TRAVERSAL_ISA sse4
#include "TraversalIsa.h"

namespace traversal {

bool intersectTriangle(const float* vertices, const Ray& ray, float tMax, float& t, float& u, float& v) {
    const sse4::ShearedRay sheared = sse4::shearRay(ray);
    return sse4::intersectSheared(sheared, vertices, vertices + 3, vertices + 6, ray.tMin, tMax, t, u, v);
}

bool intersectSphere(const float* centre, float radius, const Ray& ray, float tMax, float& t) {
    return sse4::intersectSphereRecord(centre, radius, ray, tMax, t);
}

}  // namespace traversal
