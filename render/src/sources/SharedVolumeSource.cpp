// The process-wide volume source cache and the operations of its handles: one entry per voxel leaves array.
#include "render/sources/SharedVolumeSource.h"

#include <atomic>
#include <juce_core/juce_core.h>
#include <memory>
#include <unordered_map>

#include "SourceKeyAttributes.h"

namespace Veltra {

namespace sources {

// Members are destroyed in reverse order, so key goes before the attributes it points into. Its
// own entry_ stays null, so destroying key or copying its fields never changes count.
struct VolumeCacheEntry {
    std::unique_ptr<AttributeSet> attributes;
    SharedVolumeSource key;  // a lookup key over the attribute copy
    int32_t count = 0;
    SharedVolumeData value;
};

}  // namespace sources

namespace {

using sources::VolumeCacheEntry;

struct VolumeSourceCache {
    juce::CriticalSection lock;
    std::unordered_map<uint64_t, std::unique_ptr<VolumeCacheEntry>> entries;
    std::atomic<int32_t> lastSerial{0};
};

// Never destroyed: handles in static objects may still release while the program ends.
VolumeSourceCache& volumeCache() {
    static VolumeSourceCache* cache = new VolumeSourceCache();
    return *cache;
}

}  // namespace

SharedVolumeSource::SharedVolumeSource(const AttributeSet& attributes) {
    SharedVolumeSource key;
    key.update(attributes);
    assign(key);
}

// A copy of a key that has attributes but no entry is resolved in the cache, so it does not go on
// pointing at the caller's attributes. A copy of a handle with an entry shares that entry: a count
// of 1 becomes 2.
SharedVolumeSource::SharedVolumeSource(const SharedVolumeSource& other) : VolumeSourceHandle() {
    if (other.entry_ == nullptr && other.attributes_ != nullptr) {
        assign(other);
        return;
    }
    if (other.entry_ != nullptr) {
        const juce::ScopedLock lock(volumeCache().lock);
        ++other.entry_->count;
    }
    copyKeyFields(other);
}

SharedVolumeSource& SharedVolumeSource::operator=(const SharedVolumeSource& other) {
    if (this == &other) return *this;
    if (entry_ != nullptr && entry_ == other.entry_) return *this;
    if (other.entry_ == nullptr && other.attributes_ != nullptr) {
        assign(other);
        return *this;
    }
    // juce::CriticalSection can be entered again by the thread that holds it, so releaseLocked()
    // may lock inside this scope. Other threads see both counts change as one step.
    const juce::ScopedLock lock(volumeCache().lock);
    if (other.entry_ != nullptr) ++other.entry_->count;
    releaseLocked();
    copyKeyFields(other);
    return *this;
}

SharedVolumeSource::~SharedVolumeSource() { release(); }

void SharedVolumeSource::copyKeyFields(const SharedVolumeSource& other) {
    attributes_ = other.attributes_;
    hash_ = other.hash_;
    serial_ = other.serial_;
    entry_ = other.entry_;
}

void SharedVolumeSource::clear() {
    attributes_ = nullptr;
    hash_ = 0;
    serial_ = 0;
    entry_ = nullptr;
}

// Only points at the caller's attributes, which must outlive this key until it is assigned,
// updated or released. Nothing is looked up here; serial_ 0 tells such a key from an entry's key,
// whose serials start at 1.
void SharedVolumeSource::update(const AttributeSet& attributes) {
    if (entry_ != nullptr) release();
    attributes_ = &attributes;
    const uint64_t leaves = reinterpret_cast<uintptr_t>(sources::arrayObjectOf(attributes, A_VOLUME_LEAVES));
    // The sum grows strictly with the address, so different arrays get different hashes as long as
    // it does not overflow: 4096 gives 4608 and 4104 gives 4617. This is why the cache can compare
    // hashes alone. A missing or empty array gives 0, so all such sets share one entry.
    hash_ = leaves + leaves / 8;
    serial_ = 0;
}

void SharedVolumeSource::assign(const VolumeSourceHandle& key) {
    if (const auto* volumeKey = dynamic_cast<const SharedVolumeSource*>(&key)) {
        assign(*volumeKey);
    } else {
        release();
    }
}

void SharedVolumeSource::assign(const SharedVolumeSource& key) {
    // A handle that already holds the entry of this hash keeps it, and the count stays as it is.
    if (entry_ != nullptr && key.attributes_ != nullptr && hash_ == key.hash_) return;
    if (&key == this) return;
    VolumeSourceCache& cache = volumeCache();
    const juce::ScopedLock lock(cache.lock);
    releaseLocked();
    if (key.attributes_ == nullptr) return;

    const auto found = cache.entries.find(key.hash_);
    if (found != cache.entries.end()) {
        ++found->second->count;
        copyKeyFields(found->second->key);
        // The copied key has a null entry_, so the entry must be set after the copy.
        entry_ = found->second.get();
        return;
    }
    auto entry = std::make_unique<VolumeCacheEntry>();
    // The entry keeps its own attribute set, so its key stays valid after the caller's attributes
    // are gone.
    entry->attributes = std::make_unique<AttributeSet>(sources::volumeKeyAttributeInfos());
    entry->attributes->setTime(key.attributes_->time());
    entry->attributes->assignFrom(*key.attributes_);
    entry->key.attributes_ = entry->attributes.get();
    entry->key.hash_ = key.hash_;
    entry->key.serial_ = cache.lastSerial.fetch_add(1) + 1;
    entry->count = 1;
    copyKeyFields(entry->key);
    entry_ = entry.get();
    cache.entries.emplace(key.hash_, std::move(entry));
}

void SharedVolumeSource::release() { releaseLocked(); }

void SharedVolumeSource::releaseLocked() {
    // Without an entry no count was taken, so dropping the attribute pointer is enough.
    if (entry_ == nullptr) {
        clear();
        return;
    }
    VolumeSourceCache& cache = volumeCache();
    std::unique_ptr<VolumeCacheEntry> removed;  // freed after the lock is left
    {
        const juce::ScopedLock lock(cache.lock);
        if (--entry_->count == 0) {
            const auto found = cache.entries.find(entry_->key.hash_);
            // The slot is erased only if it still holds this very entry, not another one under the
            // same hash.
            if (found != cache.entries.end() && found->second.get() == entry_) {
                removed = std::move(found->second);
                cache.entries.erase(found);
            }
        }
        clear();
    }
}

// The pointer is good only while some handle still counts on the entry; the last release frees the
// value with it.
SharedVolumeData* SharedVolumeSource::entry() const { return entry_ != nullptr ? &entry_->value : nullptr; }

int32_t SharedVolumeSource::referenceCount() const {
    if (entry_ == nullptr) return 0;
    const juce::ScopedLock lock(volumeCache().lock);
    return entry_->count;
}

// Each call needs an unlockCache() on the same thread. Handle operations in between are possible
// because the lock is re-entrant.
void SharedVolumeSource::lockCache() { volumeCache().lock.enter(); }
void SharedVolumeSource::unlockCache() { volumeCache().lock.exit(); }

size_t SharedVolumeSource::cachedEntryCount() {
    const juce::ScopedLock lock(volumeCache().lock);
    return volumeCache().entries.size();
}

}  // namespace Veltra
