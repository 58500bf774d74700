// The placement and conversion steps of an OpenVDB volume import on a sparse grid (smooth blobs, 10 % of a
// size^3 box occupied, its box starting at (-37, 5, 130)): the resampling to index (0, 0, 0) and the tree
// conversion into the flattened voxel grid, on all cores and on one, beside OpenVDB's own deep copy of the
// same tree (one pass over the same nodes, all cores), in active voxels per second. Then the load pipeline of a
// dense 256^3 fog volume written by OpenVDB, on 8 and on 2 threads: OpenVDB's read of the file, the peer
// (OpenVDB's copyToDense of the read grid into a 256^3 float array) and the import after the read, stage by
// stage (assemble, resample, convert and flatten in one pass, store of the arrays into the attributes), with the
// peak resident size.
//   vdb_import_benchmark [size] [repeats]   (default 384 3)
#include <openvdb/openvdb.h>
#include <openvdb/tools/Dense.h>
#include <sys/resource.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "vdb/VdbFileVolume.h"
#include "vdb/VdbImporter.h"

namespace {

using namespace Veltra;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Random spheres of density 1 - (r / R)^2 until the occupied fraction reaches the target.
std::vector<float> blobGrid(int size, double occupancy) {
    std::vector<float> values(size_t(size) * size * size, 0.0f);
    std::mt19937 rng(384);
    std::uniform_real_distribution<float> centre(0.0f, float(size)), radius(size * 0.03f, size * 0.09f);
    const size_t target = size_t(occupancy * double(values.size()));
    size_t occupied = 0;
    while (occupied < target) {
        const float cx = centre(rng), cy = centre(rng), cz = centre(rng), r = radius(rng);
        const int x0 = std::max(0, int(cx - r)), x1 = std::min(size - 1, int(cx + r));
        const int y0 = std::max(0, int(cy - r)), y1 = std::min(size - 1, int(cy + r));
        const int z0 = std::max(0, int(cz - r)), z1 = std::min(size - 1, int(cz + r));
        for (int z = z0; z <= z1 && occupied < target; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float dx = x - cx, dy = y - cy, dz = z - cz;
                    const float d2 = (dx * dx + dy * dy + dz * dz) / (r * r);
                    if (d2 >= 1.0f) continue;
                    float& v = values[x + size_t(size) * (y + size_t(size) * z)];
                    if (v == 0.0f) ++occupied;
                    v = std::max(v, 1.0f - d2);
                }
    }
    return values;
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The load pipeline of a 256^3 fog volume on the given number of threads, best of repeats per stage.
void loadPipeline(const std::string& file, int threads, int repeats) {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threads));
    constexpr int kSize = 256;
    double read = 1e30, dense = 1e30, assemble = 1e30, resample = 1e30, convert = 1e30, store = 1e30, whole = 1e30;
    for (int i = 0; i < repeats; ++i) {
        auto t = std::chrono::steady_clock::now();
        std::istringstream in(file);
        openvdb::io::Stream stream(in, false);
        read = std::min(read, seconds(t));

        const openvdb::FloatGrid::Ptr grid = openvdb::gridPtrCast<openvdb::FloatGrid>(stream.getGrids()->front());
        std::vector<float> values(size_t(kSize) * kSize * kSize);
        openvdb::tools::Dense<float, openvdb::tools::LayoutXYZ> target(
            openvdb::CoordBBox(openvdb::Coord(0), openvdb::Coord(kSize - 1)), values.data());
        t = std::chrono::steady_clock::now();
        openvdb::tools::copyToDense(*grid, target);
        dense = std::min(dense, seconds(t));

        // The stages, through the importer's steps on a private copy of the read grids.
        static const AttributeInfoTable table =
            AttributeInfoTable::merged(volumeImportAttributeInfos(), volumeDataAttributeInfos());
        AttributeSet resource(table.infoSetForVersion(kCurrentSceneVersion));
        std::istringstream again(file);
        openvdb::io::Stream reread(again, false);
        vdb::VdbImporter importer(resource, reread, "benchmark.vdb");
        openvdb::FloatGrid::Ptr filled;
        t = std::chrono::steady_clock::now();
        importer.loadSingleGrid(filled);
        assemble = std::min(assemble, seconds(t));
        importer.setChannelOffsets({0, 0, 0, -1, -1, -1});
        importer.setChannelLayout(0x10000007u);
        t = std::chrono::steady_clock::now();
        importer.resampleToOrigin<1>(filled);
        resample = std::min(resample, seconds(t));
        RefPtr<ConstRefArray<int>> nodes;
        RefPtr<ConstRefArray<float>> leaves;
        t = std::chrono::steady_clock::now();
        importer.convertTree<1>(filled->tree().root(), nodes, leaves);
        convert = std::min(convert, seconds(t));
        // The conversion's arrays are stored as they are.
        t = std::chrono::steady_clock::now();
        resource.attribute(A_VOLUME_NODES).setIntArray(nodes);
        resource.attribute(A_VOLUME_LEAVES).setFloatArray(leaves);
        store = std::min(store, seconds(t));

        // The whole import after the read, as a load runs it.
        std::istringstream third(file);
        openvdb::io::Stream stream3(third, false);
        vdb::VdbFileVolume volume(PackagedFileName(), "");
        t = std::chrono::steady_clock::now();
        if (volume.settings() != nullptr) volume.importStream(stream3);
        whole = std::min(whole, seconds(t));
    }
    const double stages = assemble + resample + convert + store;
    std::printf("  %d threads: OpenVDB read %.3f s | peer copyToDense %.3f s | import %.3f s (x %.2f of the peer;"
                " stages %.3f: assemble %.3f, resample %.3f, convert and flatten %.3f, store %.4f) | peak RSS %.0f MB\n",
                threads, read, dense, whole, whole / dense, stages, assemble, resample, convert, store,
                peakResidentMegabytes());
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc > 1 ? std::atoi(argv[1]) : 384;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    openvdb::initialize();
    const std::vector<float> values = blobGrid(size, 0.10);
    const openvdb::Coord start(-37, 5, 130);
    openvdb::tools::Dense<const float, openvdb::tools::LayoutXYZ> dense(
        openvdb::CoordBBox(start, start + openvdb::Coord(size - 1)), values.data());
    openvdb::FloatGrid::Ptr source = openvdb::FloatGrid::create(0.0f);
    openvdb::tools::copyFromDense(dense, *source, 0.0f);
    const double active = double(source->activeVoxelCount());
    std::printf("volume import steps: %d^3 box, %.1f M active voxels (10 %%), one channel, best of %d\n", size,
                active / 1e6, repeats);

    static const AttributeInfoTable table =
        AttributeInfoTable::merged(volumeImportAttributeInfos(), volumeDataAttributeInfos());
    AttributeSet resource(table.infoSetForVersion(kCurrentSceneVersion));
    std::stringstream bytes;
    {
        openvdb::io::Stream writer(static_cast<std::ostream&>(bytes));
        writer.write(openvdb::GridPtrVec{});
    }
    openvdb::io::Stream stream(static_cast<std::istream&>(bytes), false);
    vdb::VdbImporter importer(resource, stream, "benchmark.vdb");
    importer.setChannelOffsets({0, 0, 0, -1, -1, -1});
    importer.setChannelLayout(0x10000007u);

    double resample = 1e30;
    openvdb::FloatGrid::Ptr moved;
    for (int i = 0; i < repeats; ++i) {
        moved = source->deepCopy();
        const auto t = std::chrono::steady_clock::now();
        importer.resampleToOrigin<1>(moved);
        resample = std::min(resample, seconds(t));
    }

    auto convertBest = [&](size_t threads) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        double best = 1e30;
        size_t words = 0, floats = 0;
        for (int i = 0; i < repeats; ++i) {
            RefPtr<ConstRefArray<int>> nodes;
            RefPtr<ConstRefArray<float>> leaves;
            const auto t = std::chrono::steady_clock::now();
            importer.convertTree<1>(moved->tree().root(), nodes, leaves);
            best = std::min(best, seconds(t));
            words = nodes->size();
            floats = leaves->size();
        }
        return std::make_tuple(best, words, floats);
    };
    const size_t cores = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    const auto [convertAll, words, floats] = convertBest(cores);
    const auto [convertOne, words1, floats1] = convertBest(1);

    double copy = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto t = std::chrono::steady_clock::now();
        const openvdb::FloatTree copied(moved->tree());
        copy = std::min(copy, seconds(t));
    }

    std::printf("  resampleToOrigin (whole-voxel shift, prune)              %8.3f s  %8.1f M voxels/s\n", resample,
                active / resample / 1e6);
    std::printf("  convertTree, %2zu threads                                 %8.3f s  %8.1f M voxels/s\n", cores,
                convertAll, active / convertAll / 1e6);
    std::printf("  convertTree,  1 thread                                   %8.3f s  %8.1f M voxels/s  (x %.2f)\n",
                convertOne, active / convertOne / 1e6, convertOne / convertAll);
    std::printf("  OpenVDB deep copy of the tree                            %8.3f s  %8.1f M voxels/s\n", copy,
                active / copy / 1e6);
    std::printf("  flattened: %zu node words, %zu voxel floats%s\n", words, floats,
                words == words1 && floats == floats1 ? "" : "  (one thread gave other sizes!)");

    // A dense 256^3 fog volume of the blobs, written by OpenVDB.
    const std::vector<float> fog = blobGrid(256, 0.5);
    openvdb::tools::Dense<const float, openvdb::tools::LayoutXYZ> fogDense(
        openvdb::CoordBBox(openvdb::Coord(0), openvdb::Coord(255)), fog.data());
    openvdb::FloatGrid::Ptr fogGrid = openvdb::FloatGrid::create(0.0f);
    openvdb::tools::copyFromDense(fogDense, *fogGrid, 0.0f);
    fogGrid->setName("density");
    fogGrid->setGridClass(openvdb::GRID_FOG_VOLUME);
    std::ostringstream file;
    openvdb::io::Stream(file).write(openvdb::GridPtrVec{fogGrid});
    std::printf("load pipeline: 256^3 fog volume, %.1f M active voxels, %.1f MB file, best of %d\n",
                double(fogGrid->activeVoxelCount()) / 1e6, double(file.str().size()) / 1e6, repeats);
    vdb::installVdbVolumeImport();
    loadPipeline(file.str(), 8, repeats);
    loadPipeline(file.str(), 2, repeats);
    return 0;
}
