// OBJ reading speed: writes a grid of textured quads with normals ("f p/t/n" words), then times parseObjFile
// line by line on one core and in pieces on all cores, against tinyobjloader's reader on the same file (when it
// was found at build time). Then times
// the loaded mesh data's triangle stream over a grid of quads held in memory, with computed shading normals
// and with displacement normals as well.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/LoadedMeshData.h"
#include "files/ObjFileMesh.h"
#include "files/ObjReader.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "render/MaterialGeometryRecord.h"
#include "render/scenetree/SceneMeshSource.h"

#ifdef VELTRA_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes (side + 1) squared points, each with its own normal and texture coordinate in the same
// order, so that one index serves all three parts of a face word.
void writeGrid(const std::string& path, int side) {
    // Binary mode keeps each line end a single byte on every platform, so the file size does not
    // depend on the system.
    std::ofstream out(path, std::ios::binary);
    std::string line;
    char buffer[128];
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            const float fx = x * 0.01f, fy = y * 0.01f, fz = std::sin(fx) * std::cos(fy);
            // snprintf returns the length of the text, which is the number of bytes to write. This
            // holds only while a line fits the buffer, as a longer one would return more than was
            // stored.
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "v %.6f %.6f %.6f\n", fx, fy, fz));
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "vn %.5f %.5f %.5f\n", -fz, 0.25f, 0.96f));
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "vt %.6f %.6f\n", float(x) / side,
                                             float(y) / side));
        }
    }
    const int row = side + 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // OBJ indices start at 1, hence the + 1. With side = 2 a row has 3 points, and the
            // quad at x = 1, y = 1 gets a = 5, b = 6, c = 9, d = 8, going around its edge.
            const int a = y * row + x + 1, b = a + 1, c = a + row + 1, d = a + row;
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a,
                                             a, b, b, b, c, c, c, d, d, d));
        }
    }
}

// A mesh entry over attributes of the mesh resource's table, without motion.
class GridMeshSource : public scenetree::SceneMeshSource {
public:
    Veltra::AttributeSet set{ObjFileMesh::settingsTable().infoSetForVersion(FileData::settingsVersion)};
    Veltra::DisplacementMaterialData record{};
    // Selects the normals: benchmarkLoadedMeshData runs with 0 for computed and 1 for displacement
    // normals. There is one flag and one record, so only slot 0 may be read.
    uint8_t flag = 0;
    // Stands in for every position array that the interface asks for. All those calls return this
    // same object, so anything written through one would show up in the others.
    scenetree::PositionArray none;
    std::unique_ptr<Veltra::AttributeSet> subdivided;
    RefPtr<RefCounter> compiled;

    uint32_t id() const override { return 1; }
    const Veltra::AttributeSet* attributes() const override { return &set; }
    float startTime() const override { return 0.0f; }
    float endTime() const override { return 0.0f; }
    const Veltra::DisplacementMaterialData* slotRecords() const override { return &record; }
    const uint8_t* slotFlags() const override { return &flag; }
    scenetree::PositionArray& startPositions(scenetree::PositionKind) override { return none; }
    scenetree::PositionArray& endPositions(scenetree::PositionKind) override { return none; }
    std::unique_ptr<Veltra::AttributeSet>& subdividedAttributes() override { return subdivided; }
    scenetree::PositionArray& subdividedEndPositions() override { return none; }
    RefPtr<RefCounter>& compiledMesh() override { return compiled; }
};

// Builds the same kind of grid in memory, as attributes of the source, with indices that start at
// 0 as opposed to those in the file.
void fillGrid(GridMeshSource& source, int side) {
    using Veltra::Vec3;
    const int row = side + 1;
    std::vector<Vec3<float>> vertices;
    std::vector<Vec3<float>> uvws;
    // The cast comes before the product, so the count is worked out in size_t and cannot overflow
    // int on large grids.
    vertices.reserve(size_t(row) * row);
    uvws.reserve(size_t(row) * row);
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            const float fx = x * 0.01f, fy = y * 0.01f;
            vertices.push_back({fx, fy, std::sin(fx * 7.0f) * std::cos(fy * 5.0f) * 0.05f});
            uvws.push_back({float(x) / side, float(y) / side, 0.0f});
        }
    }
    std::vector<int> counts(size_t(side) * side, 4);
    std::vector<int> indices;
    indices.reserve(counts.size() * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // With side = 2 the quad at x = 1, y = 1 has a = 4 and the corners 4, 5, 8, 7.
            const int a = y * row + x;
            indices.insert(indices.end(), {a, a + 1, a + row + 1, a + row});
        }
    }
    Veltra::AttributeSet& a = source.set;
    const auto ints = [](const std::vector<int>& v) { return makeRef<ConstRefArray<int>>(v.data(), v.size()); };
    const auto points = [](const std::vector<Vec3<float>>& v) {
        return makeRef<ConstRefArray<Vec3<float>>>(v.data(), v.size());
    };
    a.attribute(Veltra::A_VERTICES).setFloat3Array(points(vertices));
    a.attribute(Veltra::A_UVWS).setFloat3Array(points(uvws));
    a.attribute(Veltra::A_VERTICES_PER_POLY).setIntArray(ints(counts));
    a.attribute(Veltra::A_POLY_VERTEX_INDICES).setIntArray(ints(indices));
    // Positions and UVWs were appended in step, so the same index list fits both.
    a.attribute(Veltra::A_POLY_UVW_INDICES).setIntArray(ints(indices));
}

// Drains the triangle stream; returns the seconds taken and sums a coordinate so the work is not dropped.
double timeTriangles(GridMeshSource& source, uint64_t& triangles, double& checksum) {
    // The clock starts before the reader is built, so any preparation in its constructor counts
    // too. A new reader per call also starts the stream from the first triangle.
    const auto start = std::chrono::steady_clock::now();
    LoadedMeshData data(source);
    triangles = 0;
    checksum = 0.0;
    // A null pointer marks the end of the stream.
    while (const geometry::SourceTriangle* t = data.nextTriangle()) {
        ++triangles;
        checksum += t->normals[0].z + t->auxiliary1[1].z + t->auxiliary2[2].z;
    }
    return secondsSince(start);
}

void benchmarkLoadedMeshData(long faces) {
    // The count is rounded down to a square grid: 5,000,000 gives side 2236, which is 4,999,696
    // quads. The lower bound of 1 keeps zero from producing an empty grid.
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(faces))));
    GridMeshSource source;
    fillGrid(source, side);
    uint64_t triangles = 0;
    double checksum = 0.0;
    // Both timings read the same source, so the flag is the only input that differs between them.
    source.flag = 0;
    const double computed = timeTriangles(source, triangles, checksum);
    std::printf("LoadedMeshData, computed normals:     %.3f s, %.2f M triangles/s (%llu triangles, sum %.3g)\n",
                computed, triangles / computed / 1e6, static_cast<unsigned long long>(triangles), checksum);
    source.flag = 1;
    const double displaced = timeTriangles(source, triangles, checksum);
    std::printf("LoadedMeshData, displacement normals: %.3f s, %.2f M triangles/s (%llu triangles, sum %.3g)\n",
                displaced, triangles / displaced / 1e6, static_cast<unsigned long long>(triangles), checksum);
}

}  // namespace

int main(int argc, char** argv) {
    const long faces = argc > 1 ? std::atol(argv[1]) : 4000000;
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(faces))));
    const std::string path = (std::filesystem::temp_directory_path() / "veltra_obj_benchmark.obj").string();
    writeGrid(path, side);
    // The stream in writeGrid is closed when that function returns, so the size read here is that
    // of the whole file.
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const double faceCount = static_cast<double>(side) * side;
    std::printf("file: %.1f MB, %.0f quads\n", megabytes, faceCount);

    auto start = std::chrono::steady_clock::now();
    double ours = 0, lineByLine = 0;
    // A piece size of 0 makes the parser go line by line; the default size lets it work in pieces.
    // The same value picks the variable that receives the time.
    for (const uint64_t pieceBytes : {uint64_t(0), ObjReadState::kDefaultPieceBytes}) {
        start = std::chrono::steady_clock::now();
        // A new state for each pass, so that the second does not add its faces to those of the
        // first and the printed counts can be compared.
        ObjReadState state;
        state.pieceBytes = pieceBytes;
        // Opening the file is inside the timed part, as it is for the peer, which opens it by
        // path.
        std::ifstream in(path, std::ios::binary);
        const int result = parseObjFile(state, in, FileName(), nullptr, nullptr);
        (pieceBytes == 0 ? lineByLine : ours) = secondsSince(start);
        const double seconds = pieceBytes == 0 ? lineByLine : ours;
        std::printf("parseObjFile, %s:  %.3f s, %.0f MB/s, %.2f M faces/s (result %d, %llu faces, %llu vertices)\n",
                    pieceBytes == 0 ? "line by line" : "in pieces", seconds, megabytes / seconds,
                    faceCount / seconds / 1e6, result, static_cast<unsigned long long>(state.verticesPerPoly.size()),
                    static_cast<unsigned long long>(state.vertices.size()));
    }
    std::printf("in pieces against line by line: %.2fx faster\n", lineByLine / ours);

#ifdef VELTRA_HAVE_TINYOBJLOADER
    start = std::chrono::steady_clock::now();
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    // The last argument turns triangulation off, so quads stay quads and the face count can be
    // held against ours.
    const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr, false);
    const double peer = secondsSince(start);
    size_t peerFaces = 0;
    // The reader may spread the faces over several shapes, so they are summed. Its vertices are a
    // flat list of floats, which is why the count printed below is divided by three.
    for (const auto& shape : shapes) peerFaces += shape.mesh.num_face_vertices.size();
    std::printf("tinyobjloader: %.3f s, %.0f MB/s, %.2f M faces/s (ok %d, %zu faces, %zu vertices)\n", peer,
                megabytes / peer, faceCount / peer / 1e6, ok, peerFaces, attrib.vertices.size() / 3);
    std::printf("ratio (tinyobjloader time / ours): %.2f\n", peer / ours);
#else
    std::printf("tinyobjloader: not found at build time (libtinyobjloader-dev), skipped\n");
#endif
    // Only now is the file no longer needed: both passes of parseObjFile and the peer read it from
    // disk.
    std::filesystem::remove(path);

    // Two triangles per quad: 5 million quads make 10 million triangles.
    const long meshQuads = argc > 2 ? std::atol(argv[2]) : 5000000;
    benchmarkLoadedMeshData(meshQuads);
    return 0;
}
