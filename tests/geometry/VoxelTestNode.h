// A stand-in volume node for the voxel grid tests: an ownerless item carrying the attributes the regular
// grid build and the VDB export read and write.
#pragma once

#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodes/NodeItem.h"

namespace voxeltest {

using namespace Veltra;

// Provides a node item with just the attributes the voxel code reads and writes. The attribute
// table and its entries are function-local statics, built on the first call and shared by the
// nodes, so the table remains valid for as long as tests create them. The maxima default to 7, a
// value tests can recognise as untouched. Tests set inputs through attr() and read results through
// leaves() and nodes(), which return copies.
inline const AttributeInfoTable& volumeAttributeTable() {
    static const AttributeInfo infos[] = {
        AttributeInfo(A_VOLUME_RESOLUTION, "", Vec3<int>{0, 0, 0}, 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_LEAVES, AT_FLOAT, true, "", 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_NODES, AT_INT, true, "", 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_ABSORPTION_MAX, "", 7.0f, 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_SCATTER_MAX, "", 7.0f, 0, kEndVersionNever),
        AttributeInfo(A_VOLUME_EMISSION_MAX, "", 7.0f, 0, kEndVersionNever),
        AttributeInfo(A_TRANSFORM, AT_MATRIX, false, "", 0, kEndVersionNever),
    };
    static const AttributeInfoTable table(infos, sizeof infos / sizeof infos[0]);
    return table;
}

class VolumeNode : public NodeItem {
public:
    explicit VolumeNode(Vec3<int> resolution = {0, 0, 0})
        : NodeItem(true, volumeAttributeTable(), "volume", kCurrentSceneVersion, 0) {
        attr(A_VOLUME_RESOLUTION).setInt3(resolution);
        attr(A_TRANSFORM).setMatrix(Matrix<float>::identity());
    }
    uint32_t colour() const override { return 0; }
    void copyInputsFrom(const NodeItem*) override {}

    Attribute& attr(AttributeId id) { return attributes().attribute(id); }

    std::vector<float> leaves() {
        // The local handle keeps hold of the array while its elements are copied into the vector.
        auto a = attr(A_VOLUME_LEAVES).getFloatArray();
        return {a->begin(), a->end()};
    }
    // Returns unsigned words so that flags in the top bits, such as 0x80000000, compare as
    // written. A node that was not built yields an empty vector, which the tests for refused input
    // rely on.
    std::vector<uint32_t> nodes() {
        auto a = attr(A_VOLUME_NODES).getIntArray();
        return {a->begin(), a->end()};
    }
};

}  // namespace voxeltest
