// OBJ text held in memory, cut at line ends into pieces that are counted and parsed on all cores. A piece
// splits its text into lines exactly as ObjLineReader does (CR, LF and CR LF line ends, a trailing backslash
// joining the next line), keeps its positions, texture coordinates, normals and faces in arrays of its own and
// notes the lines that change the reader's state (materials, objects, groups, smoothing, libraries) for the
// reader to apply in file order. A piece that meets anything it cannot settle alone (a bad line, an index out
// of range, a line too long) only says so: the reader then reads the whole text line by line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/VectorTypes.h"

namespace ObjPieces {

// The lines that change what later faces get.
enum class StateKind : uint8_t { kUseMaterial, kObject, kGroup, kSmooth, kMaterialLibrary };

struct StateLine {
    StateKind kind;
    uint64_t facesBefore;  // faces of the piece before this line
    std::string rest;      // the line after its keyword, as written
};

struct Piece {
    const char* begin = nullptr;
    const char* end = nullptr;

    // Counted first.
    uint64_t lineEnds = 0;
    uint64_t vertexLines = 0, uvwLines = 0, normalLines = 0, faceLines = 0;
    bool lineTooLong = false;

    // Then parsed, with the counts of all pieces before it known.
    std::vector<Veltra::Vec3<float>> vertices, uvws, normals;
    std::vector<int32_t> verticesPerPoly, positionIndices, uvwIndices, normalIndices;
    std::vector<StateLine> stateLines;
    bool missingUvwIndex = false;
    bool missingNormalIndex = false;
    bool failed = false;  // a line this piece cannot read; the text is then read line by line
};

struct Settings {
    bool loadVertexNormals = true;
    uint64_t maxLineBytes = 0;
};

// The pieces of [begin, end), each starting at the start of a line and about pieceBytes long. text is where the
// whole text starts (begin may lie after a byte-order mark); bytes before begin are looked at, never split.
std::vector<Piece> cut(const char* text, const char* begin, const char* end, uint64_t pieceBytes);

// Counts the piece's line ends and element lines; notes a line longer than the limit.
void count(Piece& piece, const char* text, const Settings& settings);

// Parses the piece's elements and faces; the bases are the elements of all pieces before it, against which the
// face indices are resolved and checked. Marks the piece failed at the first line it cannot read.
void parse(Piece& piece, const char* text, const Settings& settings, uint64_t vertexBase, uint64_t uvwBase,
           uint64_t normalBase);

}  // namespace ObjPieces
