// Test doubles of the scene tree's mesh and volume sources: each owns an attribute set at the current scene
// version (mesh data and import attributes, or volume data and import attributes) and the entry slots the
// geometry side fills.
#pragma once

#include <memory>
#include <vector>

#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "render/scenetree/SceneMeshSource.h"
#include "render/scenetree/SceneVolumeSource.h"

namespace rendertestsupport {

inline const Veltra::AttributeInfoTable& fakeMeshAttributeInfos() {
    static const Veltra::AttributeInfoTable table =
        Veltra::AttributeInfoTable::merged(Veltra::meshDataAttributeInfos(), Veltra::meshImportAttributeInfos());
    return table;
}

class FakeMeshSource : public scenetree::SceneMeshSource {
public:
    explicit FakeMeshSource(uint32_t id, float startTime = 0.0f, float endTime = 0.0f)
        : attributeSet(fakeMeshAttributeInfos().infoSetForVersion(Veltra::kCurrentSceneVersion)),
          mId(id),
          mStart(startTime),
          mEnd(endTime) {}

    uint32_t id() const override { return mId; }
    const Veltra::AttributeSet* attributes() const override { return &attributeSet; }
    float startTime() const override { return mStart; }
    float endTime() const override { return mEnd; }
    const Veltra::DisplacementMaterialData* slotRecords() const override { return nullptr; }
    const uint8_t* slotFlags() const override { return nullptr; }
    scenetree::PositionArray& startPositions(scenetree::PositionKind kind) override {
        return starts[static_cast<int>(kind)];
    }
    scenetree::PositionArray& endPositions(scenetree::PositionKind kind) override {
        return ends[static_cast<int>(kind)];
    }
    std::unique_ptr<Veltra::AttributeSet>& subdividedAttributes() override { return subdivided; }
    scenetree::PositionArray& subdividedEndPositions() override { return subdividedEnd; }
    RefPtr<RefCounter>& compiledMesh() override { return mesh; }

    Veltra::AttributeSet attributeSet;
    scenetree::PositionArray starts[3];
    scenetree::PositionArray ends[3];
    std::unique_ptr<Veltra::AttributeSet> subdivided;
    scenetree::PositionArray subdividedEnd;
    RefPtr<RefCounter> mesh;

private:
    uint32_t mId;
    float mStart;
    float mEnd;
};

inline const Veltra::AttributeInfoTable& fakeVolumeAttributeInfos() {
    static const Veltra::AttributeInfoTable table =
        Veltra::AttributeInfoTable::merged(Veltra::volumeDataAttributeInfos(), Veltra::volumeImportAttributeInfos());
    return table;
}

// A volume source whose voxels are one uniform top-level block of the value (scatter and absorption at
// offset 0, one float per voxel) over the resolution, unless a test sets other attributes.
class FakeVolumeSource : public scenetree::SceneVolumeSource {
public:
    explicit FakeVolumeSource(uint32_t id, Veltra::Vec3<int> resolution = {8, 8, 8}, float value = 1.0f)
        : attributeSet(fakeVolumeAttributeInfos().infoSetForVersion(Veltra::kCurrentSceneVersion)), mId(id) {
        using namespace Veltra;
        attributeSet.attribute(A_VOLUME_RESOLUTION).setInt3(resolution);
        for (AttributeId unused : {A_VOLUME_EMISSION_OFFSET, A_VOLUME_VELOCITY_OFFSET_X, A_VOLUME_VELOCITY_OFFSET_Y,
                                   A_VOLUME_VELOCITY_OFFSET_Z})
            attributeSet.attribute(unused).setInt(-1);
        attributeSet.attribute(A_VOLUME_SCATTER_OFFSET).setInt(0);
        attributeSet.attribute(A_VOLUME_ABSORPTION_OFFSET).setInt(0);
        setVoxels({5, 5, 5, 1, 0x10000003, 0, 0, 0, 0x40000001}, {0.0f, value});
    }
    void setVoxels(const std::vector<int>& nodes, const std::vector<float>& leaves) {
        attributeSet.attribute(Veltra::A_VOLUME_NODES)
            .setIntArray(makeRef<ConstRefArray<int>>(nodes.data(), nodes.size()));
        attributeSet.attribute(Veltra::A_VOLUME_LEAVES)
            .setFloatArray(makeRef<ConstRefArray<float>>(leaves.data(), leaves.size()));
    }

    uint32_t id() const override { return mId; }
    const Veltra::AttributeSet* attributes() const override { return &attributeSet; }
    RefPtr<RefCounter>& compiledVolume() override { return volume; }

    Veltra::AttributeSet attributeSet;
    RefPtr<RefCounter> volume;

private:
    uint32_t mId;
};

}  // namespace rendertestsupport
