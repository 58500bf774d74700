// The scene tree's mesh and volume sources over the shared source caches: each holds a referring handle on
// its cache entry, so leaves built for the same geometry (same arrays, same material records, same motion
// interval) share one entry and one compiled mesh or volume.
#pragma once

#include "render/scenetree/SceneMeshSource.h"
#include "render/scenetree/SceneVolumeSource.h"
#include "render/sources/SharedMeshSource.h"
#include "render/sources/SharedVolumeSource.h"

namespace Veltra {

class SharedSceneMeshSource : public scenetree::SceneMeshSource {
public:
    // Refers to the entry equal to the key; the key's borrowed objects are not kept.
    explicit SharedSceneMeshSource(const SharedMeshSource& key);
    ~SharedSceneMeshSource() override;

    uint32_t id() const override { return static_cast<uint32_t>(handle_.serial()); }
    const AttributeSet* attributes() const override { return handle_.attributes(); }
    float startTime() const override { return handle_.startTime(); }
    float endTime() const override { return handle_.endTime(); }
    const DisplacementMaterialData* slotRecords() const override { return handle_.slotRecords(); }
    const uint8_t* slotFlags() const override { return handle_.slotFlags(); }
    scenetree::PositionArray& startPositions(scenetree::PositionKind kind) override;
    scenetree::PositionArray& endPositions(scenetree::PositionKind kind) override;
    std::unique_ptr<AttributeSet>& subdividedAttributes() override { return handle_.entry()->subdividedAttributes; }
    scenetree::PositionArray& subdividedEndPositions() override { return handle_.entry()->subdividedVertexSpeeds; }
    RefPtr<RefCounter>& compiledMesh() override { return handle_.entry()->compiledMesh; }

    const SharedMeshSource& handle() const { return handle_; }

private:
    SharedMeshSource handle_;
};

class SharedSceneVolumeSource : public scenetree::SceneVolumeSource {
public:
    explicit SharedSceneVolumeSource(const AttributeSet& attributes) : handle_(attributes) {}
    ~SharedSceneVolumeSource() override;

    uint32_t id() const override { return static_cast<uint32_t>(handle_.serial()); }
    const AttributeSet* attributes() const override { return handle_.attributes(); }
    RefPtr<RefCounter>& compiledVolume() override { return handle_.entry()->compiledVolume; }

private:
    SharedVolumeSource handle_;
};

}  // namespace Veltra
