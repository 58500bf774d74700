// Moves parsed OBJ arrays into mesh-data attributes. The attributes live as long as the mesh, so an array's
// growth slack does not stay with it: large slack goes back to the system page by page, small slack is copied
// away.
#include "files/ObjAttributes.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "foundation/HugePages.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/nodes/MeshAttributes.h"

namespace {

using namespace Veltra;

// Slack of at least this many bytes is given back in place: copying a large array to its exact size would
// write every element again into fresh pages, on one core.
constexpr uint64_t kSlackReleasedInPlace = uint64_t(1) << 20;

// Turns a growing array into a reference-counted one, without copying when nothing is spare or the
// spare pages could be given back. Otherwise the elements move to a buffer of exact size.
template <typename T>
RefPtr<ConstRefArray<T>> adopt(SourceArray<T>& array) {
    uint64_t count = 0, capacity = 0;
    // Holding the buffer in a unique_ptr frees it should a later allocation throw.
    std::unique_ptr<T[]> data(array.releaseBuffer(count, capacity));
    const uint64_t slackBytes = (capacity - count) * sizeof(T);
    // For 4-byte elements the limit is 262144 spare entries: a count of 1000000 in a capacity of
    // 1500000 leaves 2000000 bytes and is released in place. An empty array is excluded, so the
    // branch below frees its whole buffer. If releasePages reports failure, the copy takes over.
    const bool slackReleased = data && count > 0 && slackBytes >= kSlackReleasedInPlace &&
                               Veltra::releasePages(data.get() + count, slackBytes);
    if (data && capacity != count && !slackReleased) {
        // With no elements nothing is allocated: the data pointer becomes null and the capacity 0.
        std::unique_ptr<T[]> exact(count > 0 ? new T[count] : nullptr);
        std::copy(data.get(), data.get() + count, exact.get());
        data = std::move(exact);
        capacity = count;
    }
    // After a release in place the capacity still names the full buffer, because its address range
    // was not shortened. Ownership passes to the new array here.
    return makeRef<ConstRefArray<T>>(adoptBuffer, data.release(), count, capacity);
}

// The pointers lead into the caller's strings, which must stay alive and unchanged while the array
// is built.
RefPtr<ConstRefArray<char const*>> textArray(const std::vector<const std::string*>& texts) {
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string* text : texts) pointers.push_back(text->c_str());
    return makeRef<ConstRefArray<char const*>>(pointers.data(), pointers.size());
}

}  // namespace

void readObjImportSettings(ObjReadState& state, const AttributeSet& attributes) {
    state.loadVertexNormals = attributes.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).getBool();
    state.smoothGroupsAsBoundaries = attributes.attribute(A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES).getBool();
}

// Takes the buffers out of the parsed state, so the state no longer holds the mesh afterwards and
// a second call would not deliver it again.
void handObjStateToAttributes(ObjReadState& s, AttributeSet& a) {
    a.attribute(A_VERTICES_PER_POLY).setIntArray(adopt(s.verticesPerPoly));
    a.attribute(A_VERTICES).setFloat3Array(adopt(s.vertices));
    a.attribute(A_POLY_VERTEX_INDICES).setIntArray(adopt(s.polyVertexIndices));
    // Normals and their indices are set or reset as a pair. Both are tested before either is
    // adopted, since adopting takes the array's content away. The reset also clears values left
    // from an earlier read.
    if (!s.normals.empty() && !s.polyNormalIndices.empty()) {
        a.attribute(A_NORMALS).setFloat3Array(adopt(s.normals));
        a.attribute(A_POLY_NORMAL_INDICES).setIntArray(adopt(s.polyNormalIndices));
    } else {
        a.attribute(A_NORMALS).resetToDefault();
        a.attribute(A_POLY_NORMAL_INDICES).resetToDefault();
    }
    a.attribute(A_SMOOTH_GROUPS).setIntArray(adopt(s.smoothGroups));
    if (!s.uvws.empty() && !s.polyUvwIndices.empty()) {
        a.attribute(A_UVWS).setFloat3Array(adopt(s.uvws));
        a.attribute(A_POLY_UVW_INDICES).setIntArray(adopt(s.polyUvwIndices));
    } else {
        a.attribute(A_UVWS).resetToDefault();
        a.attribute(A_POLY_UVW_INDICES).resetToDefault();
    }
    // The mesh rules reject material indices without material names, so a mesh that brought no
    // materials gets the default one.
    if (s.materials.empty()) s.materials.push_back(defaultObjMaterial());
    std::vector<const std::string*> names;
    for (const ObjMaterial& material : s.materials) names.push_back(&material.name);
    a.attribute(A_MATERIAL_NAMES).setStringArray(textArray(names));
    a.attribute(A_POLY_MATERIAL_INDICES).setIntArray(adopt(s.polyMaterialIndices));
    // Names and indices are dropped together, because object indices without names would fail the
    // mesh rules.
    if (s.objectNames.empty() || importsOneObjectLayer(a)) {
        a.attribute(A_OBJECT_NAMES).resetToDefault();
        a.attribute(A_POLY_OBJECT_INDICES).resetToDefault();
    } else {
        names.clear();
        for (const std::string& name : s.objectNames) names.push_back(&name);
        a.attribute(A_OBJECT_NAMES).setStringArray(textArray(names));
        a.attribute(A_POLY_OBJECT_INDICES).setIntArray(adopt(s.polyObjectIndices));
    }
    // Marked once, after all arrays are in place, so that the mark covers a complete set.
    a.markDirty(true);
}

namespace {

// Null and empty arrays both become an empty span. The span holds no reference, so the array has
// to outlive it.
template <typename T>
std::span<const T> spanOf(const RefPtr<ConstRefArray<T>>& array) {
    if (!array || array->size() == 0) return {};
    return std::span<const T>(array->data(), array->size());
}

// A null entry becomes an empty string instead of being skipped, since polygons refer to names by
// position and later names would otherwise shift.
std::vector<std::string> textsOf(const RefPtr<ConstRefArray<char const*>>& array) {
    std::vector<std::string> texts;
    if (!array) return texts;
    texts.reserve(array->size());
    for (uint64_t i = 0; i < array->size(); ++i) texts.emplace_back((*array)[i] ? (*array)[i] : "");
    return texts;
}

}  // namespace

// The result keeps references to the attribute arrays and its own copies of the names. Index lists
// that the attributes lack are generated beside them rather than written back.
ObjAttributeArrays objArraysFromAttributes(const AttributeSet& a) {
    ObjAttributeArrays out;
    out.vertices = a.attribute(A_VERTICES).getFloat3Array();
    out.normals = a.attribute(A_NORMALS).getFloat3Array();
    out.uvws = a.attribute(A_UVWS).getFloat3Array();
    out.verticesPerPoly = a.attribute(A_VERTICES_PER_POLY).getIntArray();
    out.polyVertexIndices = a.attribute(A_POLY_VERTEX_INDICES).getIntArray();
    out.polyNormalIndices = a.attribute(A_POLY_NORMAL_INDICES).getIntArray();
    out.polyUvwIndices = a.attribute(A_POLY_UVW_INDICES).getIntArray();
    out.smoothGroups = a.attribute(A_SMOOTH_GROUPS).getIntArray();
    out.polyMaterialIndices = a.attribute(A_POLY_MATERIAL_INDICES).getIntArray();
    out.polyObjectIndices = a.attribute(A_POLY_OBJECT_INDICES).getIntArray();
    out.materialNames = textsOf(a.attribute(A_MATERIAL_NAMES).getStringArray());
    out.objectNames = textsOf(a.attribute(A_OBJECT_NAMES).getStringArray());
    // Normals without indices are taken in corner order: four normals get the indices 0, 1, 2, 3.
    // When indices are stored, the generated list stays empty, and view() relies on that to choose
    // between the two.
    if (!spanOf(out.normals).empty() && spanOf(out.polyNormalIndices).empty()) {
        out.generatedNormalIndices.resize(out.normals->size());
        std::iota(out.generatedNormalIndices.begin(), out.generatedNormalIndices.end(), 0);
    }
    // The same numbering for texture coordinates, decided independently of the normals.
    if (!spanOf(out.uvws).empty() && spanOf(out.polyUvwIndices).empty()) {
        out.generatedUvwIndices.resize(out.uvws->size());
        std::iota(out.generatedUvwIndices.begin(), out.generatedUvwIndices.end(), 0);
    }
    return out;
}

// The spans point into arrays and generated lists held by this object, so it must outlive the
// view.
ObjMeshArrays ObjAttributeArrays::view() const {
    ObjMeshArrays m;
    m.vertices = spanOf(vertices);
    m.normals = spanOf(normals);
    m.uvws = spanOf(uvws);
    m.verticesPerPoly = spanOf(verticesPerPoly);
    m.polyVertexIndices = spanOf(polyVertexIndices);
    // A generated list exists only where the stored one was null or empty, so it never hides
    // stored indices.
    m.polyNormalIndices = generatedNormalIndices.empty() ? spanOf(polyNormalIndices)
                                                         : std::span<const int32_t>(generatedNormalIndices);
    m.polyUvwIndices =
        generatedUvwIndices.empty() ? spanOf(polyUvwIndices) : std::span<const int32_t>(generatedUvwIndices);
    m.smoothGroups = spanOf(smoothGroups);
    m.polyMaterialIndices = spanOf(polyMaterialIndices);
    m.objectNames = objectNames;
    m.materialNames = materialNames;
    m.polyObjectIndices = spanOf(polyObjectIndices);
    return m;
}
