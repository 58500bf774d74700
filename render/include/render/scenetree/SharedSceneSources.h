// The scene tree's mesh and volume sources over the render core's shared source caches: each holds a handle
// that refers to the cache entry of its geometry, takes the entry's serial number as its id and reads and
// fills the entry's slots. Releasing the handle (under the cache's lock) is the destructor's job.
#pragma once

#include "render/scenetree/SceneMeshSource.h"
#include "render/scenetree/SceneVolumeSource.h"
#include "render/sources/SharedMeshSource.h"
#include "render/sources/SharedVolumeSource.h"

namespace scenetree {

class SharedMeshSceneSource : public SceneMeshSource {
public:
    // Refers to the shared entry of the mesh data over the shutter interval; records and slotFlags hold one
    // element per material slot or are null.
    SharedMeshSceneSource(const Veltra::AttributeSet& attributes, const Veltra::DisplacementMaterialData* records,
                          const uint8_t* slotFlags, float startTime, float endTime);

    uint32_t id() const override { return static_cast<uint32_t>(mHandle.serial()); }
    const Veltra::AttributeSet* attributes() const override { return mHandle.attributes(); }
    float startTime() const override { return mHandle.startTime(); }
    float endTime() const override { return mHandle.endTime(); }
    const Veltra::DisplacementMaterialData* slotRecords() const override { return mHandle.slotRecords(); }
    const uint8_t* slotFlags() const override { return mHandle.slotFlags(); }
    PositionArray& startPositions(PositionKind kind) override;
    PositionArray& endPositions(PositionKind kind) override;
    std::unique_ptr<Veltra::AttributeSet>& subdividedAttributes() override { return data().subdividedAttributes; }
    PositionArray& subdividedEndPositions() override { return data().subdividedVertexSpeeds; }
    RefPtr<RefCounter>& compiledMesh() override { return data().compiledMesh; }
    std::mutex* slotLock() override { return &data().fillLock; }

    const Veltra::SharedMeshSource& handle() const { return mHandle; }

private:
    Veltra::SharedMeshData& data() {
        Veltra::SharedMeshData* entry = mHandle.entry();
        return entry ? *entry : mDetached;
    }

    Veltra::SharedMeshSource mHandle;
    // Slots of a handle that refers to no entry (never shared).
    Veltra::SharedMeshData mDetached;
};

class SharedVolumeSceneSource : public SceneVolumeSource {
public:
    explicit SharedVolumeSceneSource(const Veltra::AttributeSet& attributes) : mHandle(attributes) {}

    uint32_t id() const override { return static_cast<uint32_t>(mHandle.serial()); }
    const Veltra::AttributeSet* attributes() const override { return mHandle.attributes(); }
    RefPtr<RefCounter>& compiledVolume() override {
        Veltra::SharedVolumeData* entry = mHandle.entry();
        return entry ? entry->compiledVolume : mDetached;
    }

    const Veltra::SharedVolumeSource& handle() const { return mHandle; }

private:
    Veltra::SharedVolumeSource mHandle;
    RefPtr<RefCounter> mDetached;
};

}  // namespace scenetree
