// Alembic reading speed: writes one grid mesh of N quads (default 4 million) with face-varying, indexed UVs
// and normals as an archive and as an OBJ, then times reading every array of the archive through the polygon
// mesh schema (positions, counts, indices, UV and normal values and indices) against parseObjFile and
// tinyobjloader (when found at build time) on the same mesh, and against the raw read of the archive's bytes.
#include <Imath/ImathVec.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "alembictestsupport/AbcFixtureBuilder.h"
#include "files/ObjReader.h"
#include "files/ObjWriter.h"
#include "foundation/WorkerThreadPool.h"
#include "importers/alembic/archive/IArchive.h"
#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/IPolyMesh.h"

#ifdef VELTRA_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

namespace {

namespace abc = Veltra::abc;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Grid {
    std::vector<Imath::V3f> points;
    std::vector<Imath::V3f> normals;
    std::vector<Imath::V2f> uvs;
    std::vector<int32_t> counts;
    std::vector<int32_t> indices;
};

Grid makeGrid(int side) {
    Grid grid;
    const int row = side + 1;
    grid.points.reserve(size_t(row) * row);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) {
            const float fx = x * 0.01f, fy = y * 0.01f, fz = std::sin(fx) * std::cos(fy);
            grid.points.emplace_back(fx, fy, fz);
            grid.normals.emplace_back(-fz, 0.25f, 0.96f);
            grid.uvs.emplace_back(float(x) / side, float(y) / side);
        }
    grid.counts.assign(size_t(side) * side, 4);
    grid.indices.reserve(grid.counts.size() * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * row + x;
            grid.indices.insert(grid.indices.end(), {a, a + 1, a + row + 1, a + row});
        }
    return grid;
}

void writeArchive(const Grid& grid, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    testsupport::AbcFixtureBuilder builder(out);
    const std::vector<uint32_t> corners(grid.indices.begin(), grid.indices.end());
    testsupport::GeomParam uv{"uv", abc::DataType(abc::kFloat32POD, 2), "fvr", "vector",
                              {testsupport::ParamSample::of(grid.uvs, corners)}};
    testsupport::GeomParam normals{"N", abc::DataType(abc::kFloat32POD, 3), "fvr", "normal",
                                   {testsupport::ParamSample::of(grid.normals, corners)}};
    builder.polyMesh(builder.top(), "grid", {{grid.points, grid.counts, grid.indices, {}}}, {uv, normals});
    builder.finish();
}

void writeObj(const Grid& grid, const std::string& path) {
    std::vector<Veltra::Vec3<float>> points, normals, uvws;
    for (const auto& p : grid.points) points.push_back({p.x, p.y, p.z});
    for (const auto& n : grid.normals) normals.push_back({n.x, n.y, n.z});
    for (const auto& t : grid.uvs) uvws.push_back({t.x, t.y, 0.0f});
    ObjMeshArrays mesh;
    mesh.vertices = points;
    mesh.normals = normals;
    mesh.uvws = uvws;
    mesh.verticesPerPoly = grid.counts;
    mesh.polyVertexIndices = grid.indices;
    mesh.polyNormalIndices = grid.indices;
    mesh.polyUvwIndices = grid.indices;
    if (!saveObjFile(mesh, path)) std::exit(1);
}

// Reads every array of the mesh; returns the number of values read.
size_t readArchive(const std::string& path, WorkerThreadPool* pool) {
    const abc::IArchive archive(path, abc::ErrorPolicy::Throw, pool);
    const abc::IPolyMesh mesh(abc::IObject(archive.getTop(), "grid"));
    const abc::IPolyMeshSchema& schema = mesh.getSchema();
    size_t values = schema.getPositionsProperty().getValue().size();
    values += schema.getFaceCountsProperty().getValue().size();
    values += schema.getFaceIndicesProperty().getValue().size();
    const auto uvs = schema.getUVsParam().getIndexed();
    values += uvs.getVals().size() + uvs.getIndices().size();
    const auto normals = schema.getNormalsParam().getIndexed();
    values += normals.getVals().size() + normals.getIndices().size();
    return values;
}

double rawRead(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(std::filesystem::file_size(path));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    volatile char sink = bytes.empty() ? 0 : bytes[bytes.size() / 2];
    (void)sink;
    return secondsSince(start);
}

// The best of three runs.
template <typename Run>
double best(Run&& run) {
    double fastest = 1e30;
    for (int i = 0; i < 3; ++i) fastest = std::min(fastest, run());
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    const long quads = argc > 1 ? std::atol(argv[1]) : 4000000;
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(quads))));
    const auto folder = std::filesystem::temp_directory_path();
    const std::string abcPath = (folder / "veltra_alembic_benchmark.abc").string();
    const std::string objPath = (folder / "veltra_alembic_benchmark.obj").string();
    {
        const Grid grid = makeGrid(side);
        writeArchive(grid, abcPath);
        writeObj(grid, objPath);
    }
    const double abcMB = double(std::filesystem::file_size(abcPath)) / 1e6;
    const double objMB = double(std::filesystem::file_size(objPath)) / 1e6;
    std::printf("mesh: %d quads; archive %.1f MB, OBJ %.1f MB\n", side * side, abcMB, objMB);

    WorkerThreadPool pool(std::max(2u, std::thread::hardware_concurrency()));
    rawRead(abcPath);  // into the page cache
    const double raw = best([&] { return rawRead(abcPath); });
    size_t values = 0;
    const double ours = best([&] {
        const auto start = std::chrono::steady_clock::now();
        values = readArchive(abcPath, &pool);
        return secondsSince(start);
    });
    std::printf("raw read of the archive:   %.3f s, %.0f MB/s\n", raw, abcMB / raw);
    std::printf("IPolyMeshSchema (all arrays): %.3f s, %.0f MB/s (%zu values)\n", ours, abcMB / ours, values);
    std::printf("ratio (archive read / raw read): %.2f\n", ours / raw);

    const double obj = [&] {
        const auto start = std::chrono::steady_clock::now();
        ObjReadState state;
        std::ifstream in(objPath, std::ios::binary);
        parseObjFile(state, in, FileName(), nullptr, nullptr);
        return secondsSince(start);
    }();
    std::printf("parseObjFile:  %.3f s (ratio parseObjFile / archive read: %.1f)\n", obj, obj / ours);
#ifdef VELTRA_HAVE_TINYOBJLOADER
    const double peer = [&] {
        const auto start = std::chrono::steady_clock::now();
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, objPath.c_str(), nullptr, false);
        return secondsSince(start);
    }();
    std::printf("tinyobjloader: %.3f s (ratio tinyobjloader / archive read: %.1f)\n", peer, peer / ours);
#else
    std::printf("tinyobjloader: not found at build time (libtinyobjloader-dev), skipped\n");
#endif
    std::filesystem::remove(abcPath);
    std::filesystem::remove(objPath);
    return 0;
}
