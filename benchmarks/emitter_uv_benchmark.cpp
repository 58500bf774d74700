// Emitter table and UV hierarchy build speed. Part 1: the emitter sampling tables of 10^6 emissive triangles
// (100 distinct meshes of 10^4 triangles, each instanced 100 times: 10^4 instances), against the floor of one
// sequential running total over the same 10^6 weights. Part 2: the UV-space hierarchy over 10^6 UV triangles of
// one selected mesh, against the floor of one copy of its records. No outside program does these jobs on our
// tables, so the floors stand in for a peer.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "geometry/EmissionCdfBuilder.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/TriangleMesh.h"
#include "geometry/UvHierarchy.h"

namespace {

using Clock = std::chrono::steady_clock;
using Vec3f = Veltra::Vec3<float>;

// Reads the clock at the call, so anything evaluated between the start point and this call counts
// towards the time.
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
template <typename F>
double medianSeconds(int runs, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Builds the scene by hand, with no files or mesh compilation, so that only the table build is
// timed.
void emitterTables() {
    constexpr int kMeshes = 100, kTriangles = 10000, kInstancesPerMesh = 100;
    std::vector<RefPtr<geometry::TriangleMesh>> meshes;
    // Sized once and never grown, because the instances below keep pointers to its elements.
    std::vector<scenetree::MeshRecord> records(kMeshes);
    scenetree::InstanceListInfo scene;
    std::vector<Veltra::EmitterMaterialData> emitters;
    for (int m = 0; m < kMeshes; ++m) {
        auto mesh = makeRef<geometry::TriangleMesh>();
        RefVector<float>& areas = mesh->materialAreas.writable();
        areas.assign(2, 0.0f);
        mesh->materialPrimitiveCounts.assign(2, 0);
        for (int t = 0; t < kTriangles; ++t) {
            // Every third triangle gets material 1: of 10,000 triangles, 3,334 go there and 6,666
            // to material 0. Areas run from 0.50 to 0.66, so no weight is zero.
            const uint32_t material = t % 3 == 0 ? 1 : 0;
            const float area = 0.5f + float(t % 17) * 0.01f;
            mesh->primitiveEntries.push_back({uint32_t(t) * 56, area, material});
            areas[material] += area;
            ++mesh->materialPrimitiveCounts[material];
        }
        records[m].mesh = mesh;
        records[m].meshId = uint32_t(m + 1);
        records[m].primitiveOffset = int64_t(m) * kTriangles * 7;
        records[m].geometry.materialCount = 2;
        records[m].geometry.materialAreas.table = mesh->materialAreas.shared();
        // Two emitters per mesh, in mesh order. The instances rely on this: mesh 3 owns entries 6
        // and 7, and its materialMapIndex is 2 * 3 = 6.
        emitters.push_back({1, 5.0f + float(m), false, 1.0f});
        emitters.push_back({1, 1.0f, true, 1.0f});
        meshes.push_back(mesh);
    }
    for (int i = 0; i < kInstancesPerMesh; ++i) {
        for (int m = 0; m < kMeshes; ++m) {
            scenetree::MeshInstance instance;
            Veltra::Matrix<float> matrix = Veltra::Matrix<float>::identity();
            // Uniform scales cycle through 1, 1.25, 1.5, 1.75 and 2, so the instances of one mesh
            // don't all have the same size.
            const float s = 1.0f + float(i % 5) * 0.25f;
            for (int a = 0; a < 3; ++a) matrix.m[a][a] = s;
            instance.transforms.push_back(matrix);
            instance.materialMapIndex = uint32_t(2 * m);
            instance.instanceNumber = uint32_t(i);
            instance.record = &records[m];
            scene.meshInstances.push_back(instance);
        }
    }
    geometry::EmissionCdfBuilder builder;
    uint64_t level = 1;
    // The level rises with each run, from 1 to 5, so no two builds get the same value.
    const double ours = medianSeconds(5, [&] { builder.build(scene, emitters, level++, nullptr); });

    std::vector<float> weights;
    weights.reserve(size_t(kMeshes) * kTriangles);
    // Flattens each mesh once, not once per instance, which gives 10^6 weights.
    for (const auto& mesh : meshes)
        for (const auto& p : mesh->primitiveEntries) weights.push_back(p.area);
    std::vector<float> totals(weights.size());
    const double floor = medianSeconds(5, [&] {
        float sum = 0.0f;
        // Each entry holds the sum before its own weight: 0.50, 0.51, 0.52 give 0, 0.50, 1.01. The
        // division then brings the totals into the range from 0 to 1.
        for (size_t i = 0; i < weights.size(); ++i) {
            totals[i] = sum;
            sum += weights[i];
        }
        for (float& t : totals) t /= sum;
    });
    std::printf("emitter tables, 10^6 emissive triangles under 10^4 instances: %.1f ms (topCount %u, blockCount %u)\n",
                ours * 1e3, builder.topCount, builder.blockCount);
    std::printf("  floor (one running total + normalisation over the weights): %.1f ms, ratio %.2f\n", floor * 1e3,
                ours / floor);
}

// Generates a flat grid of n by n quads, two triangles per quad, one triangle per call and without
// storing the mesh.
class GridSource : public geometry::PrimitiveSource {
public:
    explicit GridSource(int n) : n_(n) {}
    const geometry::SourceTriangle* nextTriangle() override {
        if (next_ >= 2 * n_ * n_) return nullptr;
        // The quad must be worked out before next_ advances on the following line. With n = 708,
        // triangle 1417 is in quad 708, so x = 0, y = 1, and being odd it is the upper one.
        const int quad = next_ / 2, x = quad % n_, y = quad / n_;
        const bool upper = next_++ % 2 == 1;
        const float fx = float(x), fy = float(y);
        const Vec3f p[3] = {upper ? Vec3f{fx + 1, fy, 0} : Vec3f{fx, fy, 0}, {fx + 1, fy + 1, 0},
                            upper ? Vec3f{fx, fy + 1, 0} : Vec3f{fx + 1, fy, 0}};
        // The same member is refilled on each call, so the returned pointer shows a given triangle
        // only until the next call.
        triangle_ = {};
        const float nan = std::nanf("");
        for (int i = 0; i < 3; ++i) {
            triangle_.positions[i] = p[i];
            triangle_.closePositions[i] = {nan, nan, nan};
            triangle_.normals[i] = {0, 0, 1};
            // Dividing by the grid size keeps the UVs within 0 to 1; the last column's right edge
            // is n / n = 1.
            triangle_.uv1[i] = {p[i].x / float(n_), p[i].y / float(n_)};
        }
        triangle_.uv2[0] = triangle_.uv3[0] = {nan, nan};
        return &triangle_;
    }
    // This is the exact number of triangles that nextTriangle hands out, not an estimate.
    uint32_t triangleCountHint() override { return uint32_t(2 * n_ * n_); }
    const geometry::SourceHair* nextHair() override { return nullptr; }
    const geometry::SourceSphere* nextSphere() override { return nullptr; }
    float scale() override { return 1.0f; }

private:
    int n_;
    // Never reset, so a source can be read through only once.
    int next_ = 0;
    geometry::SourceTriangle triangle_{};
};

void uvHierarchy() {
    GridSource source(708);  // 2 x 708^2 = 1,002,528 triangles
    auto mesh = makeRef<geometry::TriangleMesh>();
    // Compilation happens before any timing, so its cost is not in the figures. A failure only
    // prints a message; the exit code stays 0.
    if (!mesh->compilePrimitives(source, nullptr, nullptr)) {
        std::printf("uv hierarchy: the mesh did not compile\n");
        return;
    }
    scenetree::MeshRecord record;
    record.mesh = mesh;
    geometry::copyMeshGeometryData(*mesh, record.geometry);
    scenetree::InstanceListInfo scene;
    scenetree::MeshInstance instance;
    instance.record = &record;
    scene.meshInstances.push_back(instance);
    geometry::UvHierarchyData data;
    const std::vector<bool> selection{true};
    uint64_t level = 1;
    const double ours = medianSeconds(3, [&] { geometry::buildUvHierarchy(data, 1, scene, selection, level++); });
    const RefVector<Veltra::Vec4<float>>& primitives = *mesh->primitives.shared();
    // Allocated before the timed runs, so the floor measures the copying alone.
    std::vector<Veltra::Vec4<float>> copy(primitives.size());
    const double floor =
        medianSeconds(3, [&] { std::copy(primitives.begin(), primitives.end(), copy.begin()); });
    std::printf("uv hierarchy over %u UV triangles: %.1f ms (%zu nodes)\n", mesh->triangleCount, ours * 1e3,
                data.uvNodes.size());
    std::printf("  floor (one copy of the mesh's primitive records): %.1f ms, ratio %.1f\n", floor * 1e3,
                ours / floor);
}

}  // namespace

int main() {
    emitterTables();
    uvHierarchy();
    return 0;
}
