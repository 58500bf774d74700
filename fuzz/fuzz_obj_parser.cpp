// Fuzz target: the OBJ text reader on arbitrary bytes, with normals and smoothing groups on so that every
// line kind is dispatched. No folder is given, so "mtllib" lines open nothing.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "files/ObjReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ObjReadState state;
    state.loadVertexNormals = true;
    state.smoothGroupsAsBoundaries = true;
    parseObjFile(state, in, FileName(), nullptr, nullptr);
    return 0;
}
