// A handle on one entry of the process-wide cache of mesh sources, so that everything that prepares a mesh
// for the device does it once per distinct geometry. Identity of geometry is identity of the shared attribute
// arrays (plus the subdivision level, winding order and import scale, the displacement records of the
// material slots and the motion interval of a moving mesh), never a comparison of array contents.
//
// A handle is empty, a lookup key (filled by update, borrowing the caller's objects) or referring (sharing
// the key copies that its entry owns). The calling order: update a local key, assign it to the held handle,
// read or fill entry(); the handle releases its reference when it is destroyed. Copying a referring handle
// adds a reference; copying a lookup key assigns it. Every operation that touches the cache takes its recursive lock.
#pragma once

#include <cstdint>

#include "nodetypes/services/MeshSource.h"
#include "render/MaterialGeometryRecord.h"
#include "render/sources/SharedMeshData.h"

namespace Veltra {

namespace sources {
struct MeshCacheEntry;
}

class SharedMeshSource : public MeshSourceHandle {
public:
    SharedMeshSource() = default;
    SharedMeshSource(const SharedMeshSource& other);
    SharedMeshSource& operator=(const SharedMeshSource& other);
    ~SharedMeshSource() override;

    // Fills the handle as a lookup key without touching the cache. records and slotFlags hold one element
    // per material slot (the size of A_MATERIAL_NAMES, at least 1) or are null; they are borrowed.
    void update(const AttributeSet& attributes, const DisplacementMaterialData* records, const uint8_t* slotFlags,
                float startTime, float endTime);
    void update(const AttributeSet& attributes, float startTime, float endTime) override;
    // Makes the handle refer to the entry equal to key, creating it when there is none. Nothing happens when
    // the handle already refers to such an entry.
    void assign(const SharedMeshSource& key);
    // A key made by another factory empties the handle.
    void assign(const MeshSourceHandle& key) override;
    void release() override;
    // As release, for callers that already hold the cache lock.
    void releaseLocked();
    bool isEmpty() const override { return attributes_ == nullptr; }

    // The value of the referred entry (null for an empty handle or a lookup key); it stays at its address
    // while any handle refers to the entry.
    SharedMeshData* entry() const;

    static bool equals(const SharedMeshSource& a, const SharedMeshSource& b);
    // Whether the key's geometry moves during the motion interval.
    bool hasMotion() const;

    const AttributeSet* attributes() const { return attributes_; }
    const DisplacementMaterialData* slotRecords() const { return records_; }
    const uint8_t* slotFlags() const { return flags_; }
    uint64_t hash() const { return hash_; }
    float startTime() const { return startTime_; }
    float endTime() const { return endTime_; }
    // The entry's number (the first entry is 1); 0 for an empty handle or a lookup key.
    int32_t serial() const { return serial_; }
    // The number of handles that refer to the same entry; 0 when the handle refers to none.
    int32_t referenceCount() const;

    // The cache's lock (recursive): callers of releaseLocked hold it.
    static void lockCache();
    static void unlockCache();
    // The number of entries in the cache.
    static size_t cachedEntryCount();

private:
    void copyKeyFields(const SharedMeshSource& other);
    void clear();

    const AttributeSet* attributes_ = nullptr;
    const DisplacementMaterialData* records_ = nullptr;
    const uint8_t* flags_ = nullptr;
    uint64_t hash_ = 0;
    float startTime_ = 0;
    float endTime_ = 0;
    int32_t serial_ = 0;
    sources::MeshCacheEntry* entry_ = nullptr;  // the referred entry; null for empty handles and lookup keys
};

}  // namespace Veltra
