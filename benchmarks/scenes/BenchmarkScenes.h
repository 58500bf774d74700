// The benchmark scenes and rays shared by the hierarchy, mesh compilation and traversal benchmarks: a displaced
// cube-sphere and a height field (about a million triangles each), pinhole primary rays and cosine-weighted
// bounce rays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/traversal/BxhTraversal.h"

namespace benchscenes {

// Triangles as nine floats each (the traversal's array).
struct Mesh {
    std::string name;
    std::vector<float> vertices;
    size_t triangleCount() const { return vertices.size() / 9; }
};

struct Camera {
    float eye[3];
    float fovDegrees;  // vertical field of view; the camera looks at target with +y up
    float target[3] = {0.0f, 0.0f, 0.0f};
};

// 289 x 289 quads per cube face, projected onto the unit sphere and displaced radially by
// 0.05 sin(13x) sin(11y) sin(17z) + 0.02 sin(41x + 37y): 1,002,252 triangles.
Mesh makeCubeSphere(int quadsPerEdge = 289);
// 1000 x 500 quads over x in [-1, 1], z in [-0.5, 0.5], height 0.08 sin(9x) cos(13z) + 0.03 sin(57x + 31z) +
// 0.01 sin(181x) sin(173z): 1,000,000 triangles.
Mesh makeHeightField(int quadsX = 1000, int quadsZ = 500);

Camera cubeSphereCamera();   // eye (0.3, 0.4, -3), fov 45
Camera heightFieldCamera();  // eye (0, 0.9, -1.6), fov 50

// width x height pinhole rays through pixel centres.
std::vector<traversal::Ray> primaryRays(const Camera& camera, int width, int height);

// One cosine-weighted ray per primary hit, about the hit triangle's geometric normal turned towards the
// viewer, leaving from the hit point nudged off the surface by offset (1e-4 x the scene's scale; mt19937 with
// the given seed). hitOf(ray, hit) gives the closest hit of a primary ray.
template <typename ClosestHit>
std::vector<traversal::Ray> bounceRays(const Mesh& mesh, const std::vector<traversal::Ray>& primary,
                                       ClosestHit&& hitOf, uint32_t seed, float offset = 1e-4f);

// The bounce ray of one primary hit; u1, u2 uniform in [0, 1).
traversal::Ray bounceRay(const Mesh& mesh, const traversal::Ray& primary, const traversal::Hit& hit, float u1,
                         float u2, float offset = 1e-4f);

// The rays repeated in order until there are count of them (none when rays is empty).
std::vector<traversal::Ray> refillCyclically(const std::vector<traversal::Ray>& rays, size_t count);

// The largest extent of the mesh's bounding box (the scale of the bounce offset).
float sceneScale(const Mesh& mesh);

}  // namespace benchscenes

#include <random>

template <typename ClosestHit>
std::vector<traversal::Ray> benchscenes::bounceRays(const Mesh& mesh, const std::vector<traversal::Ray>& primary,
                                                    ClosestHit&& hitOf, uint32_t seed, float offset) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<traversal::Ray> rays;
    rays.reserve(primary.size());
    for (const traversal::Ray& ray : primary) {
        traversal::Hit hit;
        const float u1 = unit(rng);
        const float u2 = unit(rng);
        if (hitOf(ray, hit)) rays.push_back(bounceRay(mesh, ray, hit, u1, u2, offset));
    }
    return rays;
}
