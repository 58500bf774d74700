// The words of OBJ element lines, shared by the line-by-line reader and the pieces read on all cores: vectors
// of numbers and face words with their indices resolved against the elements read so far.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "ObjTextWords.h"
#include "files/ObjReader.h"
#include "foundation/VectorTypes.h"

namespace ObjText {

// No kind of element may have more entries than a signed 32-bit index can address.
inline constexpr uint64_t kMaxElements = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// A face-word index field: positive counts from 1, negative from the end of the elements read so far.
// Returns -1 for 0, for a result outside [0, count) below zero, and for values beyond 32 bits.
inline int32_t resolveIndex(int64_t value, uint64_t count) {
    int64_t index;
    if (value > 0) {
        index = value - 1;
    } else if (value < 0) {
        index = static_cast<int64_t>(count) + value;
    } else {
        return -1;
    }
    if (index < 0) return -1;
    // Beyond 32 bits: a value no count reaches, so the range test fails.
    if (index > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(index);
}

// Reads three (or, for texture coordinates, two) numbers; false when fewer words are present.
inline bool readVector(const char*& p, const char* end, int needed, Veltra::Vec3<float>& v) {
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < needed; ++i) {
        std::string_view word = nextWord(p, end);
        if (word.empty()) return false;
        values[i] = parseFloatPrefix(word);
    }
    v = {values[0], values[1], values[2]};
    return true;
}

// The elements read before a face word, and what its reading notes.
struct FaceContext {
    uint64_t vertices = 0, uvws = 0, normals = 0;
    bool loadVertexNormals = true;
    bool missingUvwIndex = false;
    bool missingNormalIndex = false;
};

inline ObjFaceVertex faceVertex(FaceContext& c, std::string_view word) {
    ObjFaceVertex result;
    result.position = resolveIndex(parseIntPrefix(word), c.vertices);
    const size_t firstSlash = word.find('/');
    if (firstSlash == std::string_view::npos || firstSlash + 1 >= word.size()) return result;
    const std::string_view afterFirst = word.substr(firstSlash + 1);
    const int64_t t = parseIntPrefix(afterFirst);
    if (t == 0) {
        c.missingUvwIndex = true;
    } else {
        result.uvw = resolveIndex(t, c.uvws);
    }
    if (!c.loadVertexNormals) return result;
    const size_t secondSlash = afterFirst.find('/');
    if (secondSlash == std::string_view::npos || secondSlash + 1 >= afterFirst.size()) return result;
    const int64_t n = parseIntPrefix(afterFirst.substr(secondSlash + 1));
    if (n == 0) {
        c.missingNormalIndex = true;
    } else {
        result.normal = resolveIndex(n, c.normals);
    }
    return result;
}

// Whether a resolved face word addresses elements that exist.
inline bool faceVertexInRange(const ObjFaceVertex& fv, const FaceContext& c) {
    return fv.position >= 0 && static_cast<uint64_t>(fv.position) < c.vertices &&
           (fv.uvw == -1 || static_cast<uint64_t>(fv.uvw) < c.uvws) &&
           (fv.normal == -1 || static_cast<uint64_t>(fv.normal) < c.normals);
}

}  // namespace ObjText
