// OBJ reading speed: writes a grid of textured quads with normals ("f p/t/n" words), then times parseObjFile
// on one core against tinyobjloader's reader on the same file (when it was found at build time).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/ObjReader.h"

#ifdef VELTRA_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeGrid(const std::string& path, int side) {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    char buffer[128];
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            const float fx = x * 0.01f, fy = y * 0.01f, fz = std::sin(fx) * std::cos(fy);
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "v %.6f %.6f %.6f\n", fx, fy, fz));
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "vn %.5f %.5f %.5f\n", -fz, 0.25f, 0.96f));
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "vt %.6f %.6f\n", float(x) / side,
                                             float(y) / side));
        }
    }
    const int row = side + 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = y * row + x + 1, b = a + 1, c = a + row + 1, d = a + row;
            out.write(buffer, std::snprintf(buffer, sizeof buffer, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a,
                                             a, b, b, b, c, c, c, d, d, d));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long faces = argc > 1 ? std::atol(argv[1]) : 4000000;
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(faces))));
    const std::string path = (std::filesystem::temp_directory_path() / "veltra_obj_benchmark.obj").string();
    writeGrid(path, side);
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const double faceCount = static_cast<double>(side) * side;
    std::printf("file: %.1f MB, %.0f quads\n", megabytes, faceCount);

    auto start = std::chrono::steady_clock::now();
    ObjReadState state;
    std::ifstream in(path, std::ios::binary);
    const int result = parseObjFile(state, in, FileName(), nullptr, nullptr);
    const double ours = secondsSince(start);
    std::printf("parseObjFile:  %.3f s, %.0f MB/s, %.2f M faces/s (result %d, %llu faces, %llu vertices)\n", ours,
                megabytes / ours, faceCount / ours / 1e6, result,
                static_cast<unsigned long long>(state.verticesPerPoly.size()),
                static_cast<unsigned long long>(state.vertices.size()));

#ifdef VELTRA_HAVE_TINYOBJLOADER
    start = std::chrono::steady_clock::now();
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr, false);
    const double peer = secondsSince(start);
    size_t peerFaces = 0;
    for (const auto& shape : shapes) peerFaces += shape.mesh.num_face_vertices.size();
    std::printf("tinyobjloader: %.3f s, %.0f MB/s, %.2f M faces/s (ok %d, %zu faces, %zu vertices)\n", peer,
                megabytes / peer, faceCount / peer / 1e6, ok, peerFaces, attrib.vertices.size() / 3);
    std::printf("ratio (tinyobjloader time / ours): %.2f\n", peer / ours);
#else
    std::printf("tinyobjloader: not found at build time (libtinyobjloader-dev), skipped\n");
#endif
    std::filesystem::remove(path);
    return 0;
}
