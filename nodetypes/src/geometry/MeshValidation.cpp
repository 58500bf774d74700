// The mesh-data checks and UVW welding. Each check is one pass over the arrays it compares and stops at the
// first failure; negative indices and counts are always out of range.
#include "nodetypes/geometry/MeshValidation.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

int logMeshValidation = registerLogFlag(&logMeshValidation, 0, "\"\"", "logMeshValidation",
                                        "If enabled, logs error while validating Mesh", false, false);

namespace Veltra {

namespace {

bool fail(const char* message) {
    if (logMeshValidation) logPrefixFmt("", "%s", message);
    return false;
}

template <typename T>
RefPtr<ConstRefArray<T>> arrayOf(const AttributeSet& attributes, AttributeId id);

template <>
RefPtr<ConstRefArray<int>> arrayOf<int>(const AttributeSet& attributes, AttributeId id) {
    return attributes.attribute(id).getIntArray();
}
template <>
RefPtr<ConstRefArray<Vec3<float>>> arrayOf<Vec3<float>>(const AttributeSet& attributes, AttributeId id) {
    return attributes.attribute(id).getFloat3Array();
}

template <typename T>
uint64_t sizeOf(const RefPtr<ConstRefArray<T>>& array) {
    return array ? array->size() : 0;
}

uint64_t countOf(const AttributeSet& attributes, AttributeId id, AttributeType type) {
    const Attribute& a = attributes.attribute(id);
    switch (type) {
        case AT_INT: return sizeOf(a.getIntArray());
        case AT_FLOAT: return sizeOf(a.getFloatArray());
        case AT_FLOAT2: return sizeOf(a.getFloat2Array());
        case AT_FLOAT3: return sizeOf(a.getFloat3Array());
        default: return 0;
    }
}

// The sum of a count array, and whether one of its entries is negative.
struct CountSum {
    int64_t sum = 0;
    bool negativeEntry = false;
};

CountSum sumCounts(const RefPtr<ConstRefArray<int>>& counts) {
    CountSum result;
    if (!counts) return result;
    for (int c : *counts) {
        result.sum += c;
        result.negativeEntry = result.negativeEntry || c < 0;
    }
    return result;
}

bool coversAtLeast(int64_t sum, uint64_t available) { return sum >= 0 && static_cast<uint64_t>(sum) <= available; }

bool inRange(int index, uint64_t size) { return static_cast<uint64_t>(static_cast<int64_t>(index)) < size; }

// A non-empty per-element index list must hold an entry for each of count elements.
bool shortList(uint64_t listSize, uint64_t count) { return listSize != 0 && listSize < count; }

// In FULL mode, the material or object indices must address the names when the mesh names any.
bool indicesAddressNames(const AttributeSet& attributes, AttributeId indicesId, AttributeId namesId) {
    const auto indices = arrayOf<int>(attributes, indicesId);
    const auto names = attributes.attribute(namesId).getStringArray();
    const uint64_t nameCount = names ? names->size() : 0;
    if (!indices || nameCount == 0) return true;
    for (int index : *indices)
        if (!inRange(index, nameCount)) return false;
    return true;
}

// Equal floats are one key (0 and -0 included); a NaN never equals anything, so it never finds a match.
struct Vec3Key {
    Vec3<float> v;
    bool operator==(const Vec3Key& o) const { return v.x == o.v.x && v.y == o.v.y && v.z == o.v.z; }
};

struct Vec3KeyHash {
    static uint32_t bits(float f) {
        if (f == 0.0f) f = 0.0f;  // -0 hashes as 0
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    }
    size_t operator()(const Vec3Key& k) const {
        size_t h = bits(k.v.x);
        h = h * 0x9E3779B97F4A7C15ull ^ bits(k.v.y);
        h = h * 0x9E3779B97F4A7C15ull ^ bits(k.v.z);
        return h;
    }
};

}  // namespace

bool validateMesh(const Node* node, int mode) {
    if (node == nullptr) logError("ValidateMesh: Invalid node");
    const Node& target = node != nullptr ? *node : nullNodeFallback();
    if (!target.attributes().containsAllOf(meshDataAttributeInfos())) {
        logError("Geometry attributes not found in the %s", target.name().c_str());
        return false;
    }
    return validatePolygonData(target.attributes(), mode);
}

bool validatePolygonData(const AttributeSet& attributes, int mode) {
    const auto counts = arrayOf<int>(attributes, A_VERTICES_PER_POLY);
    const auto indices = arrayOf<int>(attributes, A_POLY_VERTEX_INDICES);
    const uint64_t polygons = sizeOf(counts);
    const uint64_t indexCount = sizeOf(indices);
    const uint64_t vertices = countOf(attributes, A_VERTICES, AT_FLOAT3);

    const CountSum sum = sumCounts(counts);
    if (sum.negativeEntry || !coversAtLeast(sum.sum, indexCount)) return fail("Face index and face count list mismatch.");
    if (mode == VALIDATE_FULL && indices) {
        for (int index : *indices)
            if (!inRange(index, vertices)) return fail("Vertex index out of bounds.");
    }
    if (shortList(countOf(attributes, A_POLY_MATERIAL_INDICES, AT_INT), polygons))
        return fail("Material index size mismatch.");
    if (shortList(countOf(attributes, A_POLY_OBJECT_INDICES, AT_INT), polygons))
        return fail("Object index size mismatch.");
    if (mode == VALIDATE_FULL) {
        if (!indicesAddressNames(attributes, A_POLY_MATERIAL_INDICES, A_MATERIAL_NAMES))
            return fail("Material index out of range.");
        if (!indicesAddressNames(attributes, A_POLY_OBJECT_INDICES, A_OBJECT_NAMES))
            return fail("Object index out of range.");
    }
    if (!validateNormals(attributes, indexCount, A_NORMALS, A_POLY_NORMAL_INDICES, true) ||
        !validateNormals(attributes, indexCount, A_UVWS, A_POLY_UVW_INDICES, true) ||
        !validateNormals(attributes, indexCount, A_UVWS_2, A_POLY_UVW_INDICES_2, true) ||
        !validateNormals(attributes, indexCount, A_UVWS_3, A_POLY_UVW_INDICES_3, true))
        return false;
    const uint64_t speeds = countOf(attributes, A_POLY_VERTEX_SPEED, AT_FLOAT3);
    if (speeds != 0 && speeds != vertices) return fail("Vertex speed and vertex list mismatch.");
    return true;
}

bool validateNormals(const AttributeSet& attributes, uint64_t polygonVertexCount, AttributeId valuesId,
                     AttributeId indicesId, bool checkRange) {
    const auto indices = arrayOf<int>(attributes, indicesId);
    const uint64_t values = countOf(attributes, valuesId, AT_FLOAT3);
    if (sizeOf(indices) != 0) {
        if (indices->size() != polygonVertexCount) return fail("Normal index size mismatch.");
        if (checkRange) {
            for (int index : *indices)
                if (!inRange(index, values)) return fail("Normal index out of range.");
        }
        return true;
    }
    if (values != 0 && values != polygonVertexCount) return fail("Normal list size mismatch");
    return true;
}

bool validateHairData(const AttributeSet& attributes) {
    const auto counts = arrayOf<int>(attributes, A_VERTICES_PER_HAIR);
    const uint64_t hairs = sizeOf(counts);
    const uint64_t vertices = countOf(attributes, A_HAIR_VERTICES, AT_FLOAT3);
    if (shortList(countOf(attributes, A_HAIR_MATERIAL_INDICES, AT_INT), hairs))
        return fail("Material index size mismatch.");
    if (shortList(countOf(attributes, A_HAIR_OBJECT_INDICES, AT_INT), hairs))
        return fail("Object index size mismatch.");
    const uint64_t widths = countOf(attributes, A_HAIR_THICKNESS, AT_FLOAT);
    if (widths != 1 && widths != vertices) return fail("Hair vertex and hair width mismatch.");
    const uint64_t ws = countOf(attributes, A_HAIR_WS, AT_FLOAT2);
    if (ws != 0 && ws != vertices) return fail("Hair vertex and hair Ws mismatch.");
    const CountSum sum = sumCounts(counts);
    if (sum.negativeEntry || !coversAtLeast(sum.sum, vertices)) return fail("Hair vertex and hair count list mismatch.");
    return true;
}

bool validateSphereData(const AttributeSet& attributes) {
    const uint64_t centres = countOf(attributes, A_SPHERE_CENTERS, AT_FLOAT3);
    if (shortList(countOf(attributes, A_SPHERE_MATERIAL_INDICES, AT_INT), centres))
        return fail("Material index size mismatch.");
    if (shortList(countOf(attributes, A_SPHERE_OBJECT_INDICES, AT_INT), centres))
        return fail("Object index size mismatch.");
    const uint64_t radii = countOf(attributes, A_SPHERE_RADIUSES, AT_FLOAT);
    if (radii != 1 && radii != centres) return fail("Sphere centers and radiuses mismatch.");
    const uint64_t uvs = countOf(attributes, A_SPHERE_UVS, AT_FLOAT2);
    if (uvs != 0 && uvs != centres) return fail("Sphere centers and uvs mismatch.");
    return true;
}

void weldVec3Attribute(AttributeSet& attributes, AttributeId indicesId, AttributeId valuesId) {
    const auto values = arrayOf<Vec3<float>>(attributes, valuesId);
    if (sizeOf(values) == 0) return;
    const uint64_t n = values->size();

    std::unordered_map<Vec3Key, int, Vec3KeyHash> positions;
    positions.reserve(n);
    std::vector<Vec3<float>> distinct;
    distinct.reserve(n);
    std::vector<int> remap(n);
    for (uint64_t i = 0; i < n; ++i) {
        const Vec3<float> v = (*values)[i];
        const bool hasNaN = v.x != v.x || v.y != v.y || v.z != v.z;
        if (!hasNaN) {
            const auto [it, inserted] = positions.emplace(Vec3Key{v}, static_cast<int>(distinct.size()));
            if (!inserted) {
                remap[i] = it->second;
                continue;
            }
        }
        remap[i] = static_cast<int>(distinct.size());
        distinct.push_back(v);
    }
    if (distinct.size() == n) return;

    const auto indices = arrayOf<int>(attributes, indicesId);
    std::vector<int> newIndices;
    if (sizeOf(indices) != 0) {
        newIndices.reserve(indices->size());
        for (int index : *indices) {
            if (!inRange(index, n)) {
                logError("Can't weld values: index %d lies outside the %llu values", index,
                         static_cast<unsigned long long>(n));
                return;
            }
            newIndices.push_back(remap[static_cast<uint64_t>(index)]);
        }
    } else {
        newIndices = std::move(remap);
    }
    attributes.attribute(valuesId).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(distinct.data(), distinct.size()));
    attributes.attribute(indicesId).setIntArray(makeRef<ConstRefArray<int>>(newIndices.data(), newIndices.size()));
}

}  // namespace Veltra
