// The OBJ text writer: positions, normals, texture coordinates and faces, with material, group and
// smoothing lines written only where their value changes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "foundation/VectorTypes.h"

// The mesh data to write; every array may be empty.
struct ObjMeshArrays {
    std::span<const Veltra::Vec3<float>> vertices;
    std::span<const Veltra::Vec3<float>> normals;
    std::span<const Veltra::Vec3<float>> uvws;
    std::span<const int32_t> verticesPerPoly;
    std::span<const int32_t> polyVertexIndices;
    std::span<const int32_t> polyNormalIndices;
    std::span<const int32_t> polyUvwIndices;
    std::span<const int32_t> smoothGroups;
    std::span<const std::string> materialNames;
    std::span<const int32_t> polyMaterialIndices;
    std::span<const std::string> objectNames;
    std::span<const int32_t> polyObjectIndices;
};

// Whether every face's corners lie inside the index arrays and every index names an element (the per-face
// arrays, when not empty, hold a value for each face). The writer refuses anything else.
bool objMeshArraysConsistent(const ObjMeshArrays& mesh);

// Writes the text; false (with nothing written) when the arrays are inconsistent, else the stream's state.
bool writeObjText(const ObjMeshArrays& mesh, std::ostream& stream);

// Writes the text to path through a temporary file replaced into place only when the whole write succeeded;
// logs "failed to stream mesh file " with the quoted name on failure.
bool saveObjFile(const ObjMeshArrays& mesh, const std::string& path);
