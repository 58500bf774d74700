// Subdividing a 10^5-quad grid with one UV set to level 3 through subdivideMesh (attribute copy, checks, weld,
// refinement and write-back) against OpenSubdiv's bare uniform refinement of the same topology with the same
// vertex and face-varying interpolation (the floor). Prints both times and their ratio.
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "geometry/MeshSubdivider.h"
#include "nodes/Attribute.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace {

using namespace OpenSubdiv;
using Vec3f = Veltra::Vec3<float>;

// Times two ways of refining the same quad grid and reports the best run of each. main loads the
// grid into an attribute set, then in each run subdivides a copy of it with subdivideMesh and
// calls bareRefinement, which drives OpenSubdiv directly. Taking the minimum keeps interruptions
// by other processes out of the figures. Both sides must use the same level and topology for the
// ratio to mean anything, and the printed face counts let a reader check that.
constexpr int kColumns = 1000;
constexpr int kRows = 100;
constexpr int kLevel = 3;
constexpr int kRuns = 5;

struct Grid {
    std::vector<Vec3f> positions;
    std::vector<int> faceSizes;
    std::vector<int> indices;
    std::vector<Vec3f> uvs;  // one per face vertex, shared corners repeat
};

// Makes 1001 x 101 = 101,101 points and 100,000 quads. Positions are shared through indices, while
// the UVs are written out per corner, so an inner grid point's UV appears four times.
Grid makeGrid() {
    Grid g;
    // The heights take five values from 0 to 0.4, so the surface is not flat: x = 1, y = 0 gives 7
    // % 5 = 2 and a height of 0.2.
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x) g.positions.push_back({float(x), float(y), float((x * 7 + y * 3) % 5) * 0.1f});
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const int v = y * (kColumns + 1) + x;
            g.faceSizes.push_back(4);
            // Walks round the cell, the next row starting kColumns + 1 points later: cell 0 has
            // corners 0, 1, 1002, 1001.
            for (int corner : {v, v + 1, v + kColumns + 2, v + kColumns + 1}) {
                g.indices.push_back(corner);
                const Vec3f& p = g.positions[size_t(corner)];
                g.uvs.push_back({p.x / kColumns, p.y / kRows, 0.0f});
            }
        }
    return g;
}

// Clear and AddWithWeight are the interface PrimvarRefiner expects of a value type: it clears each
// destination and then adds the weighted sources.
struct Point {
    float x, y, z;
    void Clear(void* = nullptr) { x = y = z = 0.0f; }
    void AddWithWeight(const Point& s, float w) {
        x += w * s.x;
        y += w * s.y;
        z += w * s.z;
    }
};

// The floor: the same refinement with OpenSubdiv alone, the welded UV indices made outside the timing.
double bareRefinement(const Grid& g, const std::vector<int>& uvIndices, int uvCount, size_t& faces) {
    // The descriptor only points at the arrays of g and uvIndices, so they must stay alive and
    // unchanged until Create has read them.
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = int(g.positions.size());
    descriptor.numFaces = int(g.faceSizes.size());
    descriptor.numVertsPerFace = g.faceSizes.data();
    descriptor.vertIndicesPerFace = g.indices.data();
    Far::TopologyDescriptor::FVarChannel channel;
    channel.numValues = uvCount;
    channel.valueIndices = uvIndices.data();
    descriptor.numFVarChannels = 1;
    descriptor.fvarChannels = &channel;
    // The UV values can all be zero because the weights come from the topology; the interpolation
    // does the same arithmetic whatever the values are.
    std::vector<Point> uvValues(size_t(uvCount), Point{0, 0, 0});

    const auto start = std::chrono::steady_clock::now();
    Sdc::Options options;
    // Keeps the open border of the grid in place as sharp edges and corners; OpenSubdiv's default
    // leaves boundaries without a defined surface.
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER);
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    Far::TopologyRefiner* refiner =
        Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_CATMARK, options));
    Far::TopologyRefiner::UniformOptions uniform(kLevel);
    // OpenSubdiv otherwise cuts down the topology it builds for the last level.
    uniform.fullTopologyInLastLevel = true;
    refiner->RefineUniform(uniform);
    // One buffer holds the points of all levels one after another, level 0 first, hence the totals
    // instead of the size of the last level.
    std::vector<Point> vertices(size_t(refiner->GetNumVerticesTotal()));
    std::vector<Point> fvar(size_t(refiner->GetNumFVarValuesTotal(0)));
    for (size_t i = 0; i < g.positions.size(); ++i) vertices[i] = {g.positions[i].x, g.positions[i].y, g.positions[i].z};
    std::copy(uvValues.begin(), uvValues.end(), fvar.begin());
    Far::PrimvarRefiner primvar(*refiner);
    Point* src = vertices.data();
    Point* srcFvar = fvar.data();
    // Each level reads the one before it, so the order is fixed. Level 1 starts 101,101 points in,
    // after the grid's own points, and level 2 a further 2001 x 201 = 402,201 points on.
    for (int level = 1; level <= kLevel; ++level) {
        Point* dst = src + refiner->GetLevel(level - 1).GetNumVertices();
        Point* dstFvar = srcFvar + refiner->GetLevel(level - 1).GetNumFVarValues(0);
        primvar.Interpolate(level, src, dst);
        primvar.InterpolateFaceVarying(level, srcFvar, dstFvar, 0);
        src = dst;
        srcFvar = dstFvar;
    }
    faces = size_t(refiner->GetLevel(kLevel).GetNumFaces());
    // The clock stops before the refiner is deleted, so freeing it is not counted.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    delete refiner;
    return seconds;
}

template <typename T>
RefPtr<ConstRefArray<T>> arrayOf(const std::vector<T>& v) {
    return makeRef<ConstRefArray<T>>(v.data(), v.size());
}

}  // namespace

int main() {
    const Grid grid = makeGrid();
    static const Veltra::AttributeInfoTable table =
        Veltra::AttributeInfoTable::merged(Veltra::meshDataAttributeInfos(), Veltra::meshImportAttributeInfos());
    Veltra::AttributeSet source(table.infoSetForVersion(Veltra::kCurrentSceneVersion));
    source.attribute(Veltra::A_VERTICES).setFloat3Array(arrayOf(grid.positions));
    source.attribute(Veltra::A_VERTICES_PER_POLY).setIntArray(arrayOf(grid.faceSizes));
    source.attribute(Veltra::A_POLY_VERTEX_INDICES).setIntArray(arrayOf(grid.indices));
    source.attribute(Veltra::A_UVWS).setFloat3Array(arrayOf(grid.uvs));
    source.attribute(Veltra::A_SUBD_LEVEL).setInt(kLevel);

    // The welded UV set for the floor: one value per grid vertex.
    std::vector<int> uvIndices = grid.indices;

    double ours = 1e30, floor = 1e30;
    size_t ourFaces = 0, floorFaces = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // subdivideMesh writes its result back into the set it is given, so each run needs an
        // unrefined copy. The copy is made inside the timing.
        Veltra::AttributeSet copy(source);
        if (!geometry::subdivideMesh(copy)) {
            std::printf("subdivideMesh failed\n");
            return 1;
        }
        ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Each level splits a quad into four, so 100,000 quads become 6,400,000 faces at level 3.
        ourFaces = copy.attribute(Veltra::A_VERTICES_PER_POLY).getIntArray()->size();
        floor = std::min(floor, bareRefinement(grid, uvIndices, int(grid.positions.size()), floorFaces));
    }
    std::printf("subdivision of %d quads to level %d (%zu faces), best of %d runs\n", kColumns * kRows, kLevel,
                ourFaces, kRuns);
    std::printf("  subdivideMesh (copy, checks, weld, refine, write-back): %8.2f ms\n", ours * 1e3);
    std::printf("  OpenSubdiv bare uniform refinement (%zu faces):       %8.2f ms\n", floorFaces, floor * 1e3);
    std::printf("  ratio ours / floor: %.2f\n", ours / floor);
    return 0;
}
