// The OBJ text reader and the MTL library reader: turn the text into per-face index arrays, positions,
// normals, texture coordinates, material records and object names. Every index is checked against the
// elements read before it; counts never come from the file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/ObjMaterial.h"
#include "foundation/FileData.h"
#include "foundation/FileName.h"
#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

class TarqPackage;

// The working record of one OBJ parse.
struct ObjReadState {
    SourceArray<Veltra::Vec3<float>> vertices;
    SourceArray<Veltra::Vec3<float>> normals;
    SourceArray<Veltra::Vec3<float>> uvws;
    SourceArray<int32_t> verticesPerPoly;
    SourceArray<int32_t> polyVertexIndices;
    SourceArray<int32_t> polyNormalIndices;
    SourceArray<int32_t> polyUvwIndices;
    SourceArray<int32_t> polyMaterialIndices;
    SourceArray<int32_t> smoothGroups;
    std::vector<ObjMaterial> materials;
    SourceArray<int32_t> polyObjectIndices;
    std::vector<std::string> objectNames;
    bool loadVertexNormals = true;
    bool smoothGroupsAsBoundaries = false;
    // The text is read in blocks of 32 pieces, cut at line ends into pieces of about this many bytes that are
    // parsed on all cores; 0 reads the stream line by line on one core. Either way the result is the same.
    uint64_t pieceBytes = kDefaultPieceBytes;
    static constexpr uint64_t kDefaultPieceBytes = uint64_t(256) << 10;
    // Whether the last parse was settled in pieces (a text they cannot settle is read again line by line).
    bool readInPieces = false;
    bool missingUvwIndex = false;
    bool missingNormalIndex = false;
    uint32_t lineNumber = 0;
    std::string errorText;
    // The material libraries named by "mtllib" that could not be opened.
    std::vector<std::string> missingLibraries;
    // The ones that exist but were refused, each with the reason.
    std::vector<std::pair<std::string, std::string>> refusedLibraries;
};

// Results of parseObjFile.
enum ObjParseResult : int { kObjParseDone = 0, kObjParseCancelled = 1, kObjParseIndexOutOfRange = 2, kObjParseBadLine = 3 };

// Parses OBJ text into the state. loadVertexNormals, smoothGroupsAsBoundaries and pieceBytes are taken from the
// state as the caller set them; everything else is reset first. folder is the OBJ file's folder; when empty, "mtllib"
// lines are not followed. progress may be null. A failed or cancelled parse leaves the arrays empty,
// with the line number and the reason of the failure kept. On success the missing indices are filled and, when no
// material record exists, the default record is appended.
int parseObjFile(ObjReadState& state, std::istream& stream, const FileName& folder,
                 FileDataProgressCallback progress, void* userData);
// The same for the OBJ at objEntry inside package: "mtllib" lines name entries beside it (see
// ObjCompanionFiles.h); names that would leave the package, and entries the package lacks, are missing
// libraries. Nothing outside the package is read.
int parseObjFileInPackage(ObjReadState& state, std::istream& stream, TarqPackage& package, const FileName& objEntry,
                          FileDataProgressCallback progress, void* userData);

// Logs "error reading <name>: line <n>: <reason>" for a parse that ended with result 2 or 3.
void reportObjParseFailure(const std::string& name, const ObjReadState& state);

// The indices (position, texture coordinate, normal) of one face word, -1 for none.
struct ObjFaceVertex {
    int32_t position = -1;
    int32_t uvw = -1;
    int32_t normal = -1;
};
ObjFaceVertex parseObjFaceVertex(ObjReadState& state, std::string_view word);

// Points the missing texture and normal indices at an appended NaN coordinate and zero normal.
void fillMissingObjIndices(ObjReadState& state);

// Reads an MTL library into the state's material records (replacing them); false, with nothing changed,
// when the file cannot be opened (it is opened only as a regular file) or holds a line longer than 64 MiB.
bool parseMtlFile(ObjReadState& state, const FileName& fileName);
// Reads MTL text into materials (replacing them); the line counter of the state is left as it was. False,
// with materials empty, when a line is longer than 64 MiB.
bool parseMtlStream(std::vector<ObjMaterial>& materials, std::istream& stream);
