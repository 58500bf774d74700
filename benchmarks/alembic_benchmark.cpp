// Alembic reading speed: writes one grid mesh of N quads (default 4 million) with face-varying, indexed UVs
// and normals as an archive and as an OBJ, then times reading every array of the archive through the polygon
// mesh schema (positions, counts, indices, UV and normal values and indices) against parseObjFile and
// tinyobjloader (when found at build time) on the same mesh, and against the raw read of the archive's bytes.
// Then the scene import: an archive of 16 meshes of 250,000 quads each imported into a geometry archive graph
// with one worker (one thread in all) and with every processor as workers, against tinyobjloader reading the same 16 meshes as OBJ
// files. Last the import of one large curves object as hair, against the raw read of its archive.
#include <Imath/ImathVec.h>
#include <sched.h>
#include <tbb/global_control.h>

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
#include "ServiceDoubles.h"
#include "importers/alembic/AlembicArchive.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "importers/alembic/archive/IArchive.h"
#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/descriptions/GraphTypes.h"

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

// The grid's points moved by (offset, 0, 0), so that no two meshes of an archive store equal positions.
Grid shifted(const Grid& grid, float offset) {
    Grid moved = grid;
    for (auto& p : moved.points) p.x += offset;
    return moved;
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

// An archive of count meshes of the grid (each shifted), with their UVs and normals.
void writeSceneArchive(const Grid& grid, int count, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    testsupport::AbcFixtureBuilder builder(out);
    const std::vector<uint32_t> corners(grid.indices.begin(), grid.indices.end());
    for (int i = 0; i < count; ++i) {
        const Grid mesh = shifted(grid, float(i) * 10.0f);
        testsupport::GeomParam uv{"uv", abc::DataType(abc::kFloat32POD, 2), "fvr", "vector",
                                  {testsupport::ParamSample::of(mesh.uvs, corners)}};
        testsupport::GeomParam normals{"N", abc::DataType(abc::kFloat32POD, 3), "fvr", "normal",
                                       {testsupport::ParamSample::of(mesh.normals, corners)}};
        builder.polyMesh(builder.top(), "mesh" + std::to_string(i), {{mesh.points, mesh.counts, mesh.indices, {}}},
                         {uv, normals});
    }
    builder.finish();
}

// An archive of hairs curves of vertices points each, in two samples of moving points (homogeneous hair),
// with one width per vertex in each sample and one UV per hair.
void writeHairArchive(int hairs, int vertices, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    testsupport::AbcFixtureBuilder builder(out);
    const uint32_t sampling = builder.uniformSampling(24.0);
    testsupport::CurvesSample first, second;
    first.type = abc::kLinear;
    first.basis = abc::kNoBasis;
    first.numVertices.assign(size_t(hairs), vertices);
    std::vector<float> widths, movedWidths;
    std::vector<Imath::V2f> uvs;
    for (int h = 0; h < hairs; ++h) {
        uvs.emplace_back(float(h % 1000) / 1000.0f, float(h / 1000) / 1000.0f);
        for (int v = 0; v < vertices; ++v) {
            first.positions.emplace_back(float(h % 1000) * 0.01f, float(v) * 0.01f, float(h / 1000) * 0.01f);
            widths.push_back(0.001f * float(vertices - v));
        }
    }
    second = first;
    for (auto& p : second.positions) p.x += 0.005f * p.y;
    for (float w : widths) movedWidths.push_back(w * 0.9f);
    const abc::DataType floatType(abc::kFloat32POD, 1), uvType(abc::kFloat32POD, 2);
    testsupport::GeomParam width{"width", floatType, "vtx", "",
                                 {testsupport::ParamSample::of(widths), testsupport::ParamSample::of(movedWidths)},
                                 sampling};
    testsupport::GeomParam uv{"uv", uvType, "uni", "vector", {testsupport::ParamSample::of(uvs)}};
    builder.curves(builder.top(), "hair", {first, second}, {width, uv}, sampling);
    builder.finish();
}

// Imports the archive into a new geometry archive graph with the workers (null: the loading thread alone);
// the seconds of the import.
double importScene(const std::string& path, WorkerThreadPool* workers) {
    Veltra::ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
    Veltra::RootNodeGraph root{Veltra::standardGraphInfo(), "Scene", Veltra::kCurrentSceneVersion};
    Veltra::NodeGraph* graph = root.createGraph(Veltra::GT_GEOMETRYARCHIVE, 0, "archive", false, {0, 0});
    const auto start = std::chrono::steady_clock::now();
    const auto archive = makeRef<Veltra::AlembicArchive>(
        PackagedFileName(FileName(path), FileName()));
    Veltra::AlembicSceneImporter importer("scene.abc", archive);
    importer.workers = workers;
    importer.import(*graph);
    const double seconds = secondsSince(start);
    if (importer.aborted != 0) {
        std::fprintf(stderr, "the import of %s failed\n", path.c_str());
        std::exit(1);
    }
    return seconds;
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

    // The scene import of 16 meshes of 250,000 quads.
    constexpr int kSceneMeshes = 16;
    const Grid sceneGrid = makeGrid(500);
    const std::string scenePath = (folder / "veltra_alembic_scene_benchmark.abc").string();
    writeSceneArchive(sceneGrid, kSceneMeshes, scenePath);
    std::vector<std::string> objPaths;
    for (int i = 0; i < kSceneMeshes; ++i) {
        objPaths.push_back((folder / ("veltra_alembic_scene_benchmark_" + std::to_string(i) + ".obj")).string());
        writeObj(shifted(sceneGrid, float(i) * 10.0f), objPaths.back());
    }
    // The processors this process may run on (taskset narrows them).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const unsigned processors = sched_getaffinity(0, sizeof(allowed), &allowed) == 0
                                    ? unsigned(std::max(1, CPU_COUNT(&allowed)))
                                    : std::max(1u, std::thread::hardware_concurrency());
    WorkerThreadPool oneWorker(1), allWorkers(processors);
    rawRead(scenePath);
    // One worker is one thread: the reader's own element loops run on it alone too.
    const double importOne = best([&] {
        const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
        return importScene(scenePath, &oneWorker);
    });
    const double importAll = best([&] { return importScene(scenePath, &allWorkers); });
    std::printf("scene import, %d meshes of %d quads: one worker %.3f s, %u workers %.3f s (ratio %.2f)\n",
                kSceneMeshes, 500 * 500, importOne, processors, importAll, importOne / importAll);
#ifdef VELTRA_HAVE_TINYOBJLOADER
    const double peerScene = best([&] {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& file : objPaths) {
            tinyobj::attrib_t attrib;
            std::vector<tinyobj::shape_t> shapes;
            std::vector<tinyobj::material_t> materials;
            std::string warn, err;
            tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, file.c_str(), nullptr, false);
        }
        return secondsSince(start);
    });
    std::printf("tinyobjloader, the same %d meshes as OBJ: %.3f s (ratio tinyobjloader / import with all: %.1f)\n",
                kSceneMeshes, peerScene, peerScene / importAll);
#endif
    std::filesystem::remove(scenePath);
    for (const std::string& file : objPaths) std::filesystem::remove(file);

    // The hair import: one curves object of 200,000 hairs of 16 vertices read as hair.
    const std::string hairPath = (folder / "veltra_alembic_hair_benchmark.abc").string();
    writeHairArchive(200000, 16, hairPath);
    const double hairMB = double(std::filesystem::file_size(hairPath)) / 1e6;
    rawRead(hairPath);
    const double hairRaw = best([&] { return rawRead(hairPath); });
    const double hairImport = best([&] { return importScene(hairPath, &allWorkers); });
    // The import reads one of the two samples: positions, counts, widths and UVs.
    const double sampleMB = (200000.0 * 16 * (12 + 4) + 200000.0 * (4 + 8)) / 1e6;
    std::printf("hair import, 200000 hairs of 16 vertices (%.1f MB of arrays in one sample): %.3f s, %.0f MB/s; "
                "raw read of the whole archive (%.1f MB): %.3f s, %.0f MB/s\n",
                sampleMB, hairImport, sampleMB / hairImport, hairMB, hairRaw, hairMB / hairRaw);
    std::filesystem::remove(hairPath);
    return 0;
}
