// Sparse voxel grid from a dense regular grid: HGrid::fromRegularGrid on a 512^3 single-channel grid whose
// voxels are 10 % occupied (smooth blobs), beside OpenVDB's tools::copyFromDense on the same data, in
// voxels per second, with the flattened size against the dense size.
//   voxel_grid_benchmark [size] [repeats]   (default 512 3)
#include <openvdb/openvdb.h>
#include <openvdb/tools/Dense.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "geometry/voxel/HGrid.h"
#include "geometry/voxel/VdbGridExport.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodes/NodeItem.h"

namespace {

using namespace Veltra;

// Both statics are built on the first call and live until the program exits, so the returned
// reference outlives any node made from it.
const AttributeInfoTable& volumeAttributes() {
    static const AttributeInfo infos[] = {
        AttributeInfo(A_VOLUME_RESOLUTION, "", Vec3<int>{0, 0, 0}, 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_LEAVES, AT_FLOAT, true, "", 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_NODES, AT_INT, true, "", 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_ABSORPTION_MAX, "", 0.0f, 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_SCATTER_MAX, "", 0.0f, 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_EMISSION_MAX, "", 0.0f, 0, kEndVersionNever),
    };
    // The entry count comes from the array itself, so a new attribute needs no second edit.
    static const AttributeInfoTable table(infos, sizeof infos / sizeof infos[0]);
    return table;
}

// The smallest concrete NodeItem: it exists to give fromRegularGrid an attribute set to work on,
// and the overrides do nothing beyond making the class instantiable.
class BenchVolume : public NodeItem {
public:
    BenchVolume() : NodeItem(true, volumeAttributes(), "volume", kCurrentSceneVersion, 0) {}
    uint32_t colour() const override { return 0; }
    void copyInputsFrom(const NodeItem*) override {}
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Random spheres of density 1 - (r / R)^2 until the occupied fraction reaches the target.
std::vector<float> blobGrid(int size, double occupancy) {
    // Widening the first factor makes the whole product size_t; in int it would overflow from size
    // 1291 on.
    std::vector<float> values(size_t(size) * size * size, 0.0f);
    // The fixed seed gives the same blobs on each run of the same build, so timings can be
    // compared.
    std::mt19937 rng(512);
    std::uniform_real_distribution<float> centre(0.0f, float(size)), radius(size * 0.03f, size * 0.09f);
    // For size 512 and occupancy 0.10 this is 13,421,772 of 134,217,728 voxels.
    const size_t target = size_t(occupancy * double(values.size()));
    size_t occupied = 0;
    while (occupied < target) {
        const float cx = centre(rng), cy = centre(rng), cz = centre(rng), r = radius(rng);
        // The sphere's bounding range, clamped to the grid: centre 5 with radius 20 gives 0 to 25.
        // Truncation may add a voxel outside the sphere, which the distance test below drops.
        const int x0 = std::max(0, int(cx - r)), x1 = std::min(size - 1, int(cx + r));
        const int y0 = std::max(0, int(cy - r)), y1 = std::min(size - 1, int(cy + r));
        const int z0 = std::max(0, int(cz - r)), z1 = std::min(size - 1, int(cz + r));
        // The target is tested once per z slice, so the last sphere may be cut flat and the count
        // may overshoot by part of one slice.
        for (int z = z0; z <= z1 && occupied < target; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float dx = x - cx, dy = y - cy, dz = z - cz;
                    // Squared distance as a fraction of the squared radius: 10 voxels off centre
                    // along one axis with r = 20 gives 100 / 400 = 0.25, hence density 0.75.
                    const float d2 = (dx * dx + dy * dy + dz * dz) / (r * r);
                    // Dropping the surface itself keeps each written density above zero, so a zero
                    // still means "not occupied" in the count below.
                    if (d2 >= 1.0f) continue;
                    // x runs fastest, then y, then z, matching the LayoutXYZ view that OpenVDB
                    // gets in main. At size 512, voxel (1, 2, 3) is index 1 + 512 * (2 + 512 * 3)
                    // = 787,457.
                    float& v = values[x + size_t(size) * (y + size_t(size) * z)];
                    // Counted only on the first write, so overlapping spheres do not count a voxel
                    // twice.
                    if (v == 0.0f) ++occupied;
                    // Taking the maximum makes overlaps independent of the order of the spheres.
                    v = std::max(v, 1.0f - d2);
                }
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc > 1 ? std::atoi(argv[1]) : 512;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // The rates count the whole box, empty voxels included, not just the occupied tenth.
    const double voxels = double(size) * size * size;
    std::printf("voxel grid from a regular grid: %d^3 single channel, 10 %% occupied, best of %d\n", size, repeats);
    const std::vector<float> values = blobGrid(size, 0.10);
    const auto array = makeRef<ConstRefArray<float>>(values.data(), values.size());

    BenchVolume node;
    // fromRegularGrid is passed no dimensions, so the node has to carry them before the call;
    // their product must equal the array length.
    node.attributes().attribute(A_VOLUME_RESOLUTION).setInt3({size, size, size});
    double ours = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // The same node is reused on each pass, and its arrays are read after the loops for the
        // size figures.
        geometry::HGrid<geometry::Voxel<1>>::fromRegularGrid(node, *array, 0x10000001);
        ours = std::min(ours, seconds(start));
    }
    // The build and flatten alone, without the attribute copies and the maxima.
    double buildOnly = 1e30;
    for (int i = 0; i < repeats; ++i) {
        // A new grid per pass, built before the clock starts and destroyed after it has been read,
        // so neither is timed.
        geometry::HGrid<geometry::Voxel<1>> grid;
        const uint32_t resolution[3] = {uint32_t(size), uint32_t(size), uint32_t(size)};
        const auto start = std::chrono::steady_clock::now();
        geometry::HGrid<geometry::Voxel<1>>::buildFromRegularGrid(grid, values.data(), resolution, 2, 0x10000001);
        buildOnly = std::min(buildOnly, seconds(start));
    }
    const auto leaves = node.attributes().attribute(A_VOLUME_LEAVES).getFloatArray();
    const auto words = node.attributes().attribute(A_VOLUME_NODES).getIntArray();
    // Leaf floats and node words both take 4 bytes per entry.
    const double flatBytes = double(leaves->size()) * 4 + double(words->size()) * 4;
    const double denseBytes = double(values.size()) * 4;

    geometry::initializeOpenVdb();
    // The box includes both corners, hence size - 1. Dense wraps the memory of values without
    // copying it, so the vector must outlive it.
    openvdb::tools::Dense<const float, openvdb::tools::LayoutXYZ> dense(
        openvdb::CoordBBox(openvdb::Coord(0), openvdb::Coord(size - 1)), values.data());
    double theirs = 1e30;
    openvdb::Index64 vdbBytes = 0;
    for (int i = 0; i < repeats; ++i) {
        openvdb::FloatGrid::Ptr grid = openvdb::FloatGrid::create(0.0f);
        const auto start = std::chrono::steady_clock::now();
        // With background and tolerance both 0, only voxels that are exactly zero stay inactive,
        // so faint blob edges are kept.
        openvdb::tools::copyFromDense(dense, *grid, 0.0f);
        theirs = std::min(theirs, seconds(start));
        vdbBytes = grid->memUsage();
    }

    std::printf("  ours   fromRegularGrid        %8.3f s  %8.1f M voxels/s  (build + flatten + maxima, one thread "
                "builds)\n",
                ours, voxels / ours / 1e6);
    std::printf("    of which build + flatten     %8.3f s  %8.1f M voxels/s\n", buildOnly, voxels / buildOnly / 1e6);
    std::printf("  OpenVDB tools::copyFromDense  %8.3f s  %8.1f M voxels/s  (all cores)\n", theirs,
                voxels / theirs / 1e6);
    // Above 1 means fromRegularGrid is faster: 4 s for OpenVDB against 2 s here prints 2.00.
    std::printf("  ratio ours/OpenVDB speed      %8.2f\n", theirs / ours);
    std::printf("  flattened size %.1f MB (%zu node words, %zu voxel floats) against dense %.1f MB: %.1f %%; "
                "OpenVDB tree in memory %.1f MB\n",
                flatBytes / 1e6, size_t(words->size()), size_t(leaves->size()), denseBytes / 1e6,
                100.0 * flatBytes / denseBytes, double(vdbBytes) / 1e6);
    return 0;
}
