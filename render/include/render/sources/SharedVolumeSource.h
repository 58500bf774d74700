// A handle on one entry of the process-wide cache of volume sources: volumes whose voxel leaves are the same
// array object share one entry, whatever their other attributes hold. The entry's value is the compiled
// volume, empty until the geometry side sets it. Handles follow the same states and calling order as the
// mesh source handles, under a recursive lock of their own.
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/RefCounter.h"
#include "nodes/Attribute.h"
#include "nodetypes/services/VolumeSource.h"

namespace Veltra {

namespace sources {
struct VolumeCacheEntry;
}

// The value of a volume cache entry.
struct SharedVolumeData {
    // The compiled volume; the geometry side stores its own reference-counted type here.
    RefPtr<RefCounter> compiledVolume;
    // Held by the geometry side while it reads or fills the value.
    std::mutex fillLock;
};

class SharedVolumeSource : public VolumeSourceHandle {
public:
    SharedVolumeSource() = default;
    // Refers to the entry of the key of the attributes (as update and assign on an empty handle).
    explicit SharedVolumeSource(const AttributeSet& attributes);
    // The copy refers to the same entry; a copy of a lookup key refers to the key's entry (as assigning the
    // key to an empty handle).
    SharedVolumeSource(const SharedVolumeSource& other);
    SharedVolumeSource& operator=(const SharedVolumeSource& other);
    ~SharedVolumeSource() override;

    // Fills the handle as a lookup key (keyed by the identity of A_VOLUME_LEAVES) without touching the cache.
    void update(const AttributeSet& attributes) override;
    void assign(const SharedVolumeSource& key);
    // A key made by another factory empties the handle.
    void assign(const VolumeSourceHandle& key) override;
    void release() override;
    void releaseLocked();
    bool isEmpty() const override { return attributes_ == nullptr; }

    // The value of the referred entry; null for an empty handle or a lookup key.
    SharedVolumeData* entry() const;

    const AttributeSet* attributes() const { return attributes_; }
    uint64_t hash() const { return hash_; }
    int32_t serial() const { return serial_; }
    int32_t referenceCount() const;

    static void lockCache();
    static void unlockCache();
    static size_t cachedEntryCount();

private:
    void copyKeyFields(const SharedVolumeSource& other);
    void clear();

    const AttributeSet* attributes_ = nullptr;
    uint64_t hash_ = 0;
    int32_t serial_ = 0;
    sources::VolumeCacheEntry* entry_ = nullptr;
};

}  // namespace Veltra
