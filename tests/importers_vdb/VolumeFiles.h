// Test support of the volume file resource: the smoke, density and level-set files the load tests read, the
// volume data attributes of a resource taken as one comparable snapshot, and the installed volume import.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "VdbTestFiles.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "vdb/VdbFileVolume.h"

namespace vdbtest {

// The volume data a load writes, in one value that compares and prints.
struct VolumeData {
    std::vector<int> nodes;
    std::vector<float> leaves;
    std::vector<int> offsets;
    std::vector<float> maxima;
    std::vector<int> resolution;
    std::vector<float> transform;

    bool operator==(const VolumeData&) const = default;

    static VolumeData of(const Veltra::AttributeSet& a) {
        using namespace Veltra;
        VolumeData d;
        if (const auto n = a.attribute(A_VOLUME_NODES).getIntArray()) d.nodes.assign(n->data(), n->data() + n->size());
        if (const auto l = a.attribute(A_VOLUME_LEAVES).getFloatArray())
            d.leaves.assign(l->data(), l->data() + l->size());
        for (const AttributeId id : {A_VOLUME_SCATTER_OFFSET, A_VOLUME_ABSORPTION_OFFSET, A_VOLUME_EMISSION_OFFSET,
                                     A_VOLUME_VELOCITY_OFFSET_X, A_VOLUME_VELOCITY_OFFSET_Y,
                                     A_VOLUME_VELOCITY_OFFSET_Z})
            d.offsets.push_back(a.attribute(id).getInt());
        for (const AttributeId id : {A_VOLUME_SCATTER_MAX, A_VOLUME_ABSORPTION_MAX, A_VOLUME_EMISSION_MAX})
            d.maxima.push_back(a.attribute(id).getFloat());
        const Vec3<int> r = a.attribute(A_VOLUME_RESOLUTION).getInt3();
        d.resolution = {r.x, r.y, r.z};
        const Matrix<float> m = a.attribute(A_TRANSFORM).getMatrix();
        for (const auto& row : m.m) d.transform.insert(d.transform.end(), std::begin(row), std::end(row));
        return d;
    }
};

inline void PrintTo(const VolumeData& d, std::ostream* os) {
    *os << d.nodes.size() << " node words, " << d.leaves.size() << " leaf floats, offsets "
        << ::testing::PrintToString(d.offsets) << ", resolution " << ::testing::PrintToString(d.resolution);
}

// Smoke: "density" and "temperature" floats and a Vec3s "v", voxels on both sides of zero.
inline openvdb::GridPtrVec smokeGrids() {
    using openvdb::Coord;
    return {floatGrid("density", {{Coord(-3, 0, 2), 0.5f}, {Coord(4, 9, 2), 2.0f}}),
            floatGrid("temperature", {{Coord(0, 1, 2), 300.0f}}),
            vec3Grid("v", {{Coord(1, 1, 3), openvdb::Vec3s(1, -2, 3)}})};
}

// The volume import installed for the whole test program.
struct VolumeImportInstalled {
    VolumeImportInstalled() { vdb::installVdbVolumeImport(); }
};

}  // namespace vdbtest
