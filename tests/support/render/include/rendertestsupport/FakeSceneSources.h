// Test doubles of the scene tree's mesh and volume sources: each owns a mesh-data attribute set (mesh data
// and import attributes at the current scene version) and the entry slots the geometry side fills.
#pragma once

#include <memory>

#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "render/scenetree/SceneMeshSource.h"
#include "render/scenetree/SceneVolumeSource.h"

namespace rendertestsupport {

// Lets a test put attributes straight into a mesh source and read back what was stored in its
// slots. The mesh double builds its attribute set from one merged info table, made on first use
// and shared by its instances. Its slot accessors return references to public members, so a write
// through the interface shows up in the member and the other way round. The volume double works
// the same way with a single slot.
inline const Veltra::AttributeInfoTable& fakeMeshAttributeInfos() {
    static const Veltra::AttributeInfoTable table =
        Veltra::AttributeInfoTable::merged(Veltra::meshDataAttributeInfos(), Veltra::meshImportAttributeInfos());
    return table;
}

class FakeMeshSource : public scenetree::SceneMeshSource {
public:
    // Both times default to 0, so start and end coincide unless the test passes a range.
    explicit FakeMeshSource(uint32_t id, float startTime = 0.0f, float endTime = 0.0f)
        : attributeSet(fakeMeshAttributeInfos().infoSetForVersion(Veltra::kCurrentSceneVersion)),
          mId(id),
          mStart(startTime),
          mEnd(endTime) {}

    uint32_t id() const override { return mId; }
    const Veltra::AttributeSet* attributes() const override { return &attributeSet; }
    float startTime() const override { return mStart; }
    float endTime() const override { return mEnd; }
    // Null here and in slotFlags, whatever the attribute set holds: this double carries no
    // per-slot records.
    const Veltra::DisplacementMaterialData* slotRecords() const override { return nullptr; }
    const uint8_t* slotFlags() const override { return nullptr; }
    scenetree::PositionArray& startPositions(scenetree::PositionKind kind) override {
        // The kind is used as an index without a check, so its value must be 0, 1 or 2, the range
        // of starts and ends.
        return starts[static_cast<int>(kind)];
    }
    scenetree::PositionArray& endPositions(scenetree::PositionKind kind) override {
        return ends[static_cast<int>(kind)];
    }
    // Returning the owning pointer by reference lets the caller fill, replace or reset it, while
    // the double keeps ownership.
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

class FakeVolumeSource : public scenetree::SceneVolumeSource {
public:
    explicit FakeVolumeSource(uint32_t id) : mId(id) {}
    uint32_t id() const override { return mId; }
    // Unlike the mesh double, there is no attribute set to read here, so callers get null.
    const Veltra::AttributeSet* attributes() const override { return nullptr; }
    RefPtr<RefCounter>& compiledVolume() override { return volume; }

    RefPtr<RefCounter> volume;

private:
    uint32_t mId;
};

}  // namespace rendertestsupport
