// Writes the assets of the material preview scene into the given folder (resources/preview), each the raw
// little-endian content of one record of the resource data file: the material ball (a sphere of radius 5 cm
// standing on a round stand), a logo plaque in front of the stand, a floor of 2 x 2 m and a square light above,
// in metres with counter-clockwise polygons, per-polygon-vertex normal and texture-coordinate indices (v = 0
// the top row of an image) and the material slots 0 "floor", 1 "light", 2 "material" (the ball), 3 "inner"
// (the stand) and 4 "logo"; and the floor's checker image and the logo's image, drawn here. The files are kept in the repository; run this again
// only when the scene should change.
//   make_preview_scene <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileName.h"
#include "imaging/ImageBuffer.h"

using Veltra::uint32_2;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    float x, y, z;
};

enum Slot : int32_t { kFloor = 0, kLight = 1, kBall = 2, kStand = 3, kLogo = 4 };

// The mesh attributes as the preview graph reads them from the records.
struct Mesh {
    std::vector<int32_t> verticesPerPoly, vertexIndices, normalIndices, uvwIndices, materialIndices;
    std::vector<Vec3> vertices, normals, uvws;

    struct Corner {
        Vec3 position, normal, uvw;
    };
    // One polygon; every corner gets a position, a normal and texture coordinates of its own.
    void polygon(const std::vector<Corner>& corners, int32_t material) {
        verticesPerPoly.push_back(int32_t(corners.size()));
        for (const Corner& c : corners) {
            vertexIndices.push_back(add(vertices, c.position));
            normalIndices.push_back(add(normals, c.normal));
            uvwIndices.push_back(add(uvws, c.uvw));
        }
        materialIndices.push_back(material);
    }

private:
    static int32_t add(std::vector<Vec3>& list, Vec3 v) {
        list.push_back(v);
        return int32_t(list.size() - 1);
    }
};

// A flat quad (a, b, c, d counter-clockwise seen from the side of normal n) with the texture corners given.
void quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, float uScale, float vScale, int32_t material) {
    mesh.polygon({{a, n, {0, 0, 0}}, {b, n, {uScale, 0, 0}}, {c, n, {uScale, vScale, 0}}, {d, n, {0, vScale, 0}}},
                 material);
}

// A sphere of quads (triangles at the poles) with spherical texture coordinates.
void sphere(Mesh& mesh, Vec3 centre, float radius, int segments, int rings, int32_t material) {
    auto corner = [&](int s, int r) {
        const double theta = kPi * r / rings, phi = 2.0 * kPi * s / segments;
        const Vec3 n{float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)), float(-std::sin(theta) * std::sin(phi))};
        return Mesh::Corner{{centre.x + radius * n.x, centre.y + radius * n.y, centre.z + radius * n.z},
                            n,
                            {float(s) / segments, float(r) / rings, 0}};
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Counter-clockwise seen from outside: down the ring, then along it.
            if (r == 0) mesh.polygon({corner(s, 0), corner(s, 1), corner(s + 1, 1)}, material);
            else if (r == rings - 1) mesh.polygon({corner(s, r), corner(s, r + 1), corner(s + 1, r)}, material);
            else mesh.polygon({corner(s, r), corner(s, r + 1), corner(s + 1, r + 1), corner(s + 1, r)}, material);
        }
    }
}

// A closed cylinder standing on the floor: its side and its top.
void stand(Mesh& mesh, float radius, float height, int segments, int32_t material) {
    auto at = [&](int s, float y) {
        const double phi = 2.0 * kPi * s / segments;
        return Vec3{float(radius * std::cos(phi)), y, float(-radius * std::sin(phi))};
    };
    for (int s = 0; s < segments; ++s) {
        const double phi0 = 2.0 * kPi * s / segments, phi1 = 2.0 * kPi * (s + 1) / segments;
        const Vec3 n0{float(std::cos(phi0)), 0, float(-std::sin(phi0))}, n1{float(std::cos(phi1)), 0, float(-std::sin(phi1))};
        const float u0 = float(s) / segments, u1 = float(s + 1) / segments;
        mesh.polygon({{at(s, 0), n0, {u0, 1, 0}}, {at(s + 1, 0), n1, {u1, 1, 0}}, {at(s + 1, height), n1, {u1, 0, 0}},
                      {at(s, height), n0, {u0, 0, 0}}},
                     material);
    }
    std::vector<Mesh::Corner> top;
    for (int s = 0; s < segments; ++s) {
        const Vec3 p = at(s, height);
        top.push_back({p, {0, 1, 0}, {0.5f + 0.5f * p.x / radius, 0.5f - 0.5f * p.z / radius, 0}});
    }
    mesh.polygon(top, material);
}

Mesh previewScene() {
    Mesh mesh;
    // The floor: 2 x 2 m, its checker image repeated every 10 cm.
    quad(mesh, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {0, 1, 0}, 20, 20, kFloor);
    // The light: 30 x 30 cm, 50 cm up, between the ball and the camera, facing down.
    quad(mesh, {-0.15f, 0.5f, 0.1f}, {0.15f, 0.5f, 0.1f}, {0.15f, 0.5f, 0.4f}, {-0.15f, 0.5f, 0.4f}, {0, -1, 0}, 1, 1,
         kLight);
    // The stand (radius 6 cm, 1.2 cm high) and the ball resting on it.
    stand(mesh, 0.06f, 0.012f, 48, kStand);
    sphere(mesh, {0, 0.062f, 0}, 0.05f, 48, 24, kBall);
    // The logo plaque leaning back in front of the stand, facing the camera.
    const Vec3 n{0, 0.447214f, 0.894427f};
    mesh.polygon({{{-0.03f, 0, 0.075f}, n, {0, 1, 0}},
                  {{0.03f, 0, 0.075f}, n, {1, 1, 0}},
                  {{0.03f, 0.0134f, 0.0683f}, n, {1, 0, 0}},
                  {{-0.03f, 0.0134f, 0.0683f}, n, {0, 0, 0}}},
                 kLogo);
    return mesh;
}

template <typename T>
bool writeRecord(const std::filesystem::path& file, const std::vector<T>& values) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(T)));
    return bool(out);
}

// An 8-bit RGB image from a function of the pixel (column, row from the top).
template <typename Colour>
bool writeImage(const std::filesystem::path& file, uint32_t width, uint32_t height, Colour colour) {
    RefPtr<ImageBuffer> image = ImageBuffer::create(uint32_2{width, height}, Veltra::LDR_RGBA, false);
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* line = image->bytes() + size_t(height - 1 - row) * width * 4;  // rows are stored bottom-up
        for (uint32_t column = 0; column < width; ++column) {
            const uint32_t rgb = colour(column, row);
            line[4 * column] = uint8_t(rgb >> 16), line[4 * column + 1] = uint8_t(rgb >> 8);
            line[4 * column + 2] = uint8_t(rgb), line[4 * column + 3] = 255;
        }
    }
    return image->save(FileName(std::filesystem::absolute(file).string()), {});
}

// Four squares of two greys.
uint32_t floorColour(uint32_t column, uint32_t row) {
    return ((column / 32) + (row / 32)) % 2 == 0 ? 0xDCDCDCu : 0x505050u;
}

// The letters of the logo in a 5 x 7 grid, one row of five bits a byte.
const uint8_t kGlyphs[][7] = {
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
};

// The six letters in white on a dark blue plate, four pixels a grid cell with a border of two cells.
uint32_t logoColour(uint32_t column, uint32_t row) {
    constexpr uint32_t cell = 4, border = 2;
    const int x = int(column / cell) - int(border), y = int(row / cell) - int(border);
    if (x >= 0 && y >= 0 && y < 7) {
        const int letter = x / 6, bit = x % 6;
        if (letter < 6 && bit < 5 && (kGlyphs[letter][y] >> (4 - bit)) & 1) return 0xF0F0F0u;
    }
    return 0x1A2A5Au;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_preview_scene <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Mesh mesh = previewScene();
    const bool written =
        writeRecord(folder / "normals.bin", mesh.normals) &&
        writeRecord(folder / "poly_material_indices.bin", mesh.materialIndices) &&
        writeRecord(folder / "poly_normal_indices.bin", mesh.normalIndices) &&
        writeRecord(folder / "poly_uvw_indices.bin", mesh.uvwIndices) &&
        writeRecord(folder / "poly_vertex_indices.bin", mesh.vertexIndices) &&
        writeRecord(folder / "uvws.bin", mesh.uvws) && writeRecord(folder / "vertices.bin", mesh.vertices) &&
        writeRecord(folder / "vertices_per_poly.bin", mesh.verticesPerPoly) &&
        writeImage(folder / "floor.png", 64, 64, floorColour) &&
        writeImage(folder / "logo.png", 4 * (6 * 6 - 1 + 2 * 2), 4 * (7 + 2 * 2), logoColour);
    if (!written) {
        std::fprintf(stderr, "make_preview_scene: could not write the assets into %s\n", folder.string().c_str());
        return 1;
    }
    std::printf("%s\n", folder.string().c_str());
    return 0;
}
