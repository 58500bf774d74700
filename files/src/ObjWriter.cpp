// Writes mesh arrays as OBJ text.
#include "files/ObjWriter.h"

#include <cstdint>
#include <fstream>
#include <ostream>

#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"

namespace {

// With allowNone, -1 stands for "no index". Negative values are turned away before the cast, which
// would make them huge. An empty span passes even when count is 0.
bool indicesInside(std::span<const int32_t> indices, size_t count, bool allowNone) {
    for (const int32_t i : indices) {
        if (i == -1 && allowNone) continue;
        if (i < 0 || static_cast<size_t>(i) >= count) return false;
    }
    return true;
}

// An empty array means the mesh lacks this property; otherwise each face needs a value, and
// surplus ones are allowed.
bool perFace(std::span<const int32_t> values, size_t faces) { return values.empty() || values.size() >= faces; }

void writeVectors(std::ostream& out, const char* keyword, std::span<const Veltra::Vec3<float>> values) {
    for (const auto& v : values)
        out << keyword << double(v.x) << ' ' << double(v.y) << ' ' << double(v.z) << '\n';
    if (!values.empty()) out << '\n';
}

}  // namespace

bool objMeshArraysConsistent(const ObjMeshArrays& m) {
    uint64_t corners = 0;
    // Negative counts are refused before the unsigned cast, and the sum is 64 bits wide so that
    // many large counts can't wrap. Faces of 4 and 3 corners need at least 7 position indices.
    for (const int32_t n : m.verticesPerPoly) {
        if (n < 0) return false;
        corners += static_cast<uint64_t>(n);
    }
    const size_t faces = m.verticesPerPoly.size();
    if (m.polyVertexIndices.size() < corners) return false;
    if (!m.polyNormalIndices.empty() && m.polyNormalIndices.size() < corners) return false;
    if (!m.polyUvwIndices.empty() && m.polyUvwIndices.size() < corners) return false;
    if (!perFace(m.smoothGroups, faces) || !perFace(m.polyMaterialIndices, faces) ||
        !perFace(m.polyObjectIndices, faces)) {
        return false;
    }
    // The whole arrays are checked, including entries beyond the last corner. Material and object
    // indices matter only when there are names to look up, and there -1 isn't accepted.
    return indicesInside(m.polyVertexIndices, m.vertices.size(), false) &&
           indicesInside(m.polyNormalIndices, m.normals.size(), true) &&
           indicesInside(m.polyUvwIndices, m.uvws.size(), true) &&
           (m.materialNames.empty() || indicesInside(m.polyMaterialIndices, m.materialNames.size(), false)) &&
           (m.objectNames.empty() || indicesInside(m.polyObjectIndices, m.objectNames.size(), false));
}

// The check comes before any output, so an inconsistent mesh leaves the stream untouched. The
// loops below rely on it, as they index the arrays without further tests.
bool writeObjText(const ObjMeshArrays& m, std::ostream& out) {
    if (!objMeshArraysConsistent(m)) return false;
    writeVectors(out, "v ", m.vertices);
    writeVectors(out, "vn ", m.normals);
    writeVectors(out, "vt ", m.uvws);

    const bool materials = !m.materialNames.empty() && !m.polyMaterialIndices.empty();
    const bool groups = !m.objectNames.empty() && !m.polyObjectIndices.empty();
    const bool smoothing = !m.smoothGroups.empty();
    const bool uvs = !m.polyUvwIndices.empty();
    const bool normals = !m.polyNormalIndices.empty();
    // -1 can't be a valid material or object index here, so the first face always writes its name
    // lines.
    int64_t lastMaterial = -1, lastObject = -1;
    // Unlike a material or object index, -1 is a real smoothing value ("not smoothed"), so the first face's
    // value is always written; otherwise a leading -1 would read back as the reader's starting group 0.
    int64_t lastSmooth = INT64_MIN;
    // Runs on through all faces and is never reset: after a face of 4 corners the next one starts
    // at entry 4.
    size_t corner = 0;
    for (size_t face = 0; face < m.verticesPerPoly.size(); ++face) {
        if (materials && m.polyMaterialIndices[face] != lastMaterial) {
            lastMaterial = m.polyMaterialIndices[face];
            out << "usemtl " << m.materialNames[static_cast<size_t>(lastMaterial)] << '\n';
        }
        if (groups && m.polyObjectIndices[face] != lastObject) {
            lastObject = m.polyObjectIndices[face];
            out << "g " << m.objectNames[static_cast<size_t>(lastObject)] << '\n';
        }
        if (smoothing && m.smoothGroups[face] != lastSmooth) {
            lastSmooth = m.smoothGroups[face];
            out << "s " << lastSmooth << '\n';
        }
        out << 'f';
        for (int32_t k = 0; k < m.verticesPerPoly[face]; ++k, ++corner) {
            // OBJ indices start at 1, so an absent index of -1 becomes 0, which the tests below
            // take as "leave out". Position 4, texture coordinate -1 and normal 2 give " 5//3".
            // Widening first keeps the largest int32 from overflowing.
            const int64_t v = int64_t(m.polyVertexIndices[corner]) + 1;
            const int64_t t = uvs ? int64_t(m.polyUvwIndices[corner]) + 1 : 0;
            const int64_t n = normals ? int64_t(m.polyNormalIndices[corner]) + 1 : 0;
            out << ' ' << v;
            if (t && n) {
                out << '/' << t << '/' << n;
            } else if (n) {
                out << "//" << n;
            } else if (t) {
                out << '/' << t;
            }
        }
        out << '\n';
    }
    // A failed write leaves the stream in a failed state, so one test at the end covers all of
    // them.
    return bool(out);
}

bool saveObjFile(const ObjMeshArrays& mesh, const std::string& path) {
    ReplacingFile target(path);
    bool written = false;
    if (target.ok()) {
        std::ofstream out(target.tempPath(), std::ios::binary | std::ios::trunc);
        written = out.is_open() && writeObjText(mesh, out);
        // Closing flushes what is still buffered, so an error such as a full disk may show up only
        // now. That's why fail() is asked after it and commit comes last.
        out.close();
        written = written && !out.fail();
        if (written) written = target.commit();
    }
    if (!written) logError("failed to stream mesh file \"%s\"", path.c_str());
    return written;
}
