// Scene and ray generators of the benchmarks (see BenchmarkScenes.h).
#include "BenchmarkScenes.h"

#include <algorithm>
#include <cmath>

namespace benchscenes {
namespace {

// Builds the triangle meshes and the rays that the benchmarks trace, using a small vector type
// private to this file. Both mesh makers evaluate a formula on a regular grid and pass each cell
// to addQuad, which appends unindexed triangles of nine floats. primaryRays turns a camera into
// rays, and bounceRay takes one of those rays with its hit and looks up the triangle in the same
// vertex array, so the triangle order must not change between tracing and bouncing. Nothing here
// draws random numbers: the caller supplies them.
struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The vector must not be zero: the division would give infinity and the product NaN.
V3 normalize(V3 a) { return a * (1.0f / std::sqrt(dot(a, a))); }

// Splits the quad along a-c into abc and acd, 18 floats in all. Both triangles keep the winding of
// a, b, c, d, so their normals agree on a flat quad.
void addQuad(std::vector<float>& out, V3 a, V3 b, V3 c, V3 d) {
    for (V3 v : {a, b, c, a, c, d}) out.insert(out.end(), {v.x, v.y, v.z});
}

}  // namespace

// In each frame the second axis crossed with the third gives the first, so the triangles wind
// counter-clockwise seen from outside. The grid is reused, each cube face overwriting the one
// before.
Mesh makeCubeSphere(int n) {
    Mesh mesh{"cube-sphere", {}};
    mesh.vertices.reserve(static_cast<size_t>(6) * n * n * 18);
    // Face frames: normal axis and the two in-face axes.
    const V3 frames[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                             {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                             {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    std::vector<V3> grid(static_cast<size_t>(n + 1) * (n + 1));
    for (const auto& frame : frames) {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const float s = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
                const float t = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
                const V3 p = normalize(frame[0] + frame[1] * s + frame[2] * t);
                // The radius depends on the direction p alone, not on the cube face, so
                // neighbouring faces meet along their shared edges up to rounding.
                const float r = 1.0f + 0.05f * std::sin(13 * p.x) * std::sin(11 * p.y) * std::sin(17 * p.z) +
                                0.02f * std::sin(41 * p.x + 37 * p.y);
                grid[static_cast<size_t>(j) * (n + 1) + i] = p * r;
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const auto at = [&](int a, int b) { return grid[static_cast<size_t>(b) * (n + 1) + a]; };
                addQuad(mesh.vertices, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    return mesh;
}

Mesh makeHeightField(int nx, int nz) {
    Mesh mesh{"height field", {}};
    mesh.vertices.reserve(static_cast<size_t>(nx) * nz * 18);
    // Corners are recomputed for each quad from their integer indices, so neighbouring quads get
    // identical coordinates and leave no cracks.
    const auto point = [&](int i, int j) {
        const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(nx);
        const float z = -0.5f + static_cast<float>(j) / static_cast<float>(nz);
        const float h = 0.08f * std::sin(9 * x) * std::cos(13 * z) + 0.03f * std::sin(57 * x + 31 * z) +
                        0.01f * std::sin(181 * x) * std::sin(173 * z);
        return V3{x, h, z};
    };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) addQuad(mesh.vertices, point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
    return mesh;
}

Camera cubeSphereCamera() { return {{0.3f, 0.4f, -3.0f}, 45.0f}; }
Camera heightFieldCamera() { return {{0.0f, 0.9f, -1.6f}, 50.0f}; }

std::vector<traversal::Ray> primaryRays(const Camera& camera, int width, int height) {
    const V3 eye{camera.eye[0], camera.eye[1], camera.eye[2]};
    const V3 forward = normalize(V3{camera.target[0], camera.target[1], camera.target[2]} - eye);
    // The view direction must not be parallel to +y, or this cross product is zero and cannot be
    // normalized. For a view along +z, right is +x and up is +y.
    const V3 right = normalize(cross(V3{0, 1, 0}, forward));
    const V3 up = cross(forward, right);
    const float tanHalf = std::tan(camera.fovDegrees * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    std::vector<traversal::Ray> rays;
    rays.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The 0.5 aims at the pixel centre: with width 4, x = 0 gives -0.75 and x = 3 gives
            // 0.75 before scaling. sy is reversed so that row 0 is the top of the image.
            const float sx = (2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 1.0f) * tanHalf * aspect;
            const float sy = (1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height)) * tanHalf;
            const V3 d = normalize(forward + right * sx + up * sy);
            rays.push_back({{eye.x, eye.y, eye.z}, {d.x, d.y, d.z}, 0.0f, INFINITY});
        }
    return rays;
}

traversal::Ray bounceRay(const Mesh& mesh, const traversal::Ray& primary, const traversal::Hit& hit, float u1,
                         float u2, float offset) {
    // The triangle index sits above the low three bits of primitive: 42 gives triangle 5, whose
    // floats start at 45. The unsigned cast keeps the shift from copying a sign bit.
    const float* p = &mesh.vertices[9 * (static_cast<uint32_t>(hit.primitive) >> 3)];
    const V3 a{p[0], p[1], p[2]}, b{p[3], p[4], p[5]}, c{p[6], p[7], p[8]};
    V3 n = normalize(cross(b - a, c - a));
    const V3 d{primary.direction[0], primary.direction[1], primary.direction[2]};
    // Must come before position and the frame are computed, since both the offset and the
    // hemisphere follow n. It also makes the result independent of the mesh's winding.
    if (dot(n, d) > 0) n = n * -1.0f;
    const V3 o{primary.origin[0], primary.origin[1], primary.origin[2]};
    const V3 position = o + d * hit.t + n * offset;
    // Cosine-weighted direction in the frame of n.
    const V3 helper = std::fabs(n.x) > 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    const V3 t = normalize(cross(helper, n));
    const V3 s = cross(n, t);
    // Takes a uniform point on the unit disc and lifts it to the hemisphere: u1 = 0.25 gives
    // radius 0.5 and height sqrt(0.75), about 0.866, so the length is 1.
    const float radius = std::sqrt(u1);
    const float phi = 2.0f * 3.14159265f * u2;
    const V3 dir = normalize(t * (radius * std::cos(phi)) + s * (radius * std::sin(phi)) +
                             n * std::sqrt(std::max(0.0f, 1.0f - u1)));
    return {{position.x, position.y, position.z}, {dir.x, dir.y, dir.z}, 0.0f, INFINITY};
}

// Three rays with a count of 5 give rays 0, 1, 2, 0, 1; a count below the number of rays cuts the
// list short. The empty check also prevents a modulo by zero.
std::vector<traversal::Ray> refillCyclically(const std::vector<traversal::Ray>& rays, size_t count) {
    std::vector<traversal::Ray> out;
    if (rays.empty()) return out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(rays[i % rays.size()]);
    return out;
}

float sceneScale(const Mesh& mesh) {
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const float v = mesh.vertices[i];
        low[i % 3] = std::min(low[i % 3], v);
        high[i % 3] = std::max(high[i % 3], v);
    }
    // An empty mesh leaves the extents at minus infinity; the 0.0f turns that into a scale of 0.
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2], 0.0f});
}

}  // namespace benchscenes
