// The process-wide mesh source cache and the operations of its handles: keying a mesh by the identity of its
// arrays, sharing one entry among equal keys, and freeing the entry with its last handle.
#include "render/sources/SharedMeshSource.h"

#include <atomic>
#include <bit>
#include <juce_core/juce_core.h>
#include <memory>
#include <unordered_map>
#include <vector>

#include "SourceKeyAttributes.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace Veltra {

namespace sources {

// One cache entry: the private copies that make up its key, the handle fields that borrow them, the number
// of referring handles and the value. The value is declared last so that it goes before the key copies.
struct MeshCacheEntry {
    std::unique_ptr<AttributeSet> attributes;
    std::vector<DisplacementMaterialData> records;
    std::vector<uint8_t> flags;
    SharedMeshSource key;  // a lookup key over the copies above
    int32_t count = 0;
    SharedMeshData value;
};

}  // namespace sources

namespace {

using sources::MeshCacheEntry;

struct MeshSourceCache {
    juce::CriticalSection lock;
    std::unordered_multimap<uint64_t, std::unique_ptr<MeshCacheEntry>> entries;
    std::atomic<int32_t> lastSerial{0};
};

// Never destroyed: handles in static objects may still release while the program ends.
MeshSourceCache& meshCache() {
    static MeshSourceCache* cache = new MeshSourceCache();
    return *cache;
}

uint64_t mixAddress(const void* address) {
    const uint64_t a = reinterpret_cast<uintptr_t>(address);
    return a + a / 8;
}

// The bits of a float with both zeros taken as +0, so that -0 and +0 key alike.
uint32_t floatBits(float value) { return std::bit_cast<uint32_t>(value == 0.0f ? 0.0f : value); }

// Floats compare as floats; a NaN still equals the same NaN, so that a key always equals itself.
bool sameFloat(float a, float b) { return a == b || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The array attributes of the mesh data, whose objects decide the identity of a mesh.
const std::vector<AttributeId>& identityArrayIds() {
    static const std::vector<AttributeId> ids = [] {
        std::vector<AttributeId> result;
        const AttributeInfoSet& set = meshDataAttributeInfos().infoSetForVersion(sources::kSourceKeyVersion);
        for (uint32_t i = 0; i < set.count(); ++i)
            if (set.info(i).isArray) result.push_back(static_cast<AttributeId>(set.info(i).id));
        return result;
    }();
    return ids;
}

// Single values the geometry side reads from the key: a changed one must give another entry.
constexpr AttributeId kIdentityValueIds[] = {A_SUBD_LEVEL, A_WINDING_ORDER, A_GEOIMP_SCALE_UNIT};

// The value of one of those, or the key table's default when the attributes lack it.
int32_t identityValue(const AttributeSet& attributes, AttributeId id) {
    if (const Attribute* attribute = sources::findAttribute(attributes, id)) return attribute->getInt();
    const AttributeInfoSet& keyInfos = sources::meshKeyAttributeInfos();
    const std::optional<uint32_t> position = keyInfos.positionOf(id);
    return position ? keyInfos.info(*position).defaultInts.x : 0;
}

bool hasData(const AttributeSet& attributes, AttributeId id) { return sources::arrayObjectOf(attributes, id); }

bool hasAnimator(const AttributeSet& attributes, AttributeId id) {
    const Attribute* attribute = sources::findAttribute(attributes, id);
    return attribute != nullptr && attribute->animator();
}

// The number of material slots: the size of A_MATERIAL_NAMES, at least 1.
uint32_t materialCount(const AttributeSet& attributes) {
    const Attribute* names = sources::findAttribute(attributes, A_MATERIAL_NAMES);
    const uint64_t count = names != nullptr ? names->getStringArray()->size() : 0;
    return count > 0 ? static_cast<uint32_t>(count) : 1;
}

bool contributesToKey(const DisplacementMaterialData& record) { return record.enabled && record.image; }

uint64_t recordHash(const DisplacementMaterialData& record, uint32_t slot) {
    uint64_t hash = mixAddress(record.image->data()) + floatBits(record.amount) + floatBits(record.offset) +
                    (record.invert ? 1u : 0u) + (record.alphaImage ? 2u : 0u) +
                    static_cast<uint64_t>(static_cast<uint32_t>(record.levelOfDetail)) + slot;
    for (float value : record.uvTransform) hash += floatBits(value);
    return hash;
}

bool sameRecord(const DisplacementMaterialData& a, const DisplacementMaterialData& b) {
    if (a.enabled != b.enabled) return false;
    if (!a.enabled) return true;
    if (!sameFloat(a.amount, b.amount) || !sameFloat(a.offset, b.offset)) return false;
    if (a.invert != b.invert || a.alphaImage != b.alphaImage || a.levelOfDetail != b.levelOfDetail) return false;
    if (a.image.get() != b.image.get()) return false;
    for (size_t i = 0; i < a.uvTransform.size(); ++i)
        if (!sameFloat(a.uvTransform[i], b.uvTransform[i])) return false;
    return true;
}

}  // namespace

SharedMeshSource::SharedMeshSource(const SharedMeshSource& other) : MeshSourceHandle() {
    if (other.entry_ == nullptr && other.attributes_ != nullptr) {
        assign(other);
        return;
    }
    if (other.entry_ != nullptr) {
        const juce::ScopedLock lock(meshCache().lock);
        ++other.entry_->count;
    }
    copyKeyFields(other);
}

SharedMeshSource& SharedMeshSource::operator=(const SharedMeshSource& other) {
    if (this == &other) return *this;
    if (entry_ != nullptr && entry_ == other.entry_) return *this;
    if (other.entry_ == nullptr && other.attributes_ != nullptr) {
        assign(other);
        return *this;
    }
    const juce::ScopedLock lock(meshCache().lock);
    if (other.entry_ != nullptr) ++other.entry_->count;
    releaseLocked();
    copyKeyFields(other);
    return *this;
}

SharedMeshSource::~SharedMeshSource() { release(); }

void SharedMeshSource::copyKeyFields(const SharedMeshSource& other) {
    attributes_ = other.attributes_;
    records_ = other.records_;
    flags_ = other.flags_;
    hash_ = other.hash_;
    startTime_ = other.startTime_;
    endTime_ = other.endTime_;
    serial_ = other.serial_;
    entry_ = other.entry_;
}

void SharedMeshSource::clear() {
    attributes_ = nullptr;
    records_ = nullptr;
    flags_ = nullptr;
    hash_ = 0;
    startTime_ = endTime_ = 0;
    serial_ = 0;
    entry_ = nullptr;
}

void SharedMeshSource::update(const AttributeSet& attributes, float startTime, float endTime) {
    update(attributes, nullptr, nullptr, startTime, endTime);
}

void SharedMeshSource::update(const AttributeSet& attributes, const DisplacementMaterialData* records,
                              const uint8_t* slotFlags, float startTime, float endTime) {
    // A handle that referred to an entry lets go of it before it becomes a lookup key.
    if (entry_ != nullptr) release();
    attributes_ = &attributes;
    records_ = records;
    flags_ = slotFlags;
    startTime_ = startTime;
    endTime_ = endTime;
    serial_ = 0;

    uint64_t hash = mixAddress(sources::arrayObjectOf(attributes, A_VERTICES)) ^
                    mixAddress(sources::arrayObjectOf(attributes, A_HAIR_VERTICES)) ^
                    mixAddress(sources::arrayObjectOf(attributes, A_SPHERE_CENTERS));
    unsigned shift = 40;
    for (AttributeId id : kIdentityValueIds) {
        hash ^= static_cast<uint64_t>(static_cast<uint32_t>(identityValue(attributes, id))) << shift;
        shift += 8;
    }

    const uint32_t slots = materialCount(attributes);
    if (flags_ != nullptr) {
        bool anySet = false;
        for (uint32_t i = 0; i < slots; ++i) anySet = anySet || flags_[i] != 0;
        if (!anySet) flags_ = nullptr;
    }
    if (flags_ != nullptr) {
        for (uint32_t i = 0; i < slots; ++i)
            if (flags_[i] != 0) hash ^= uint64_t{1} << (i % 64);
    }
    if (records_ != nullptr) {
        bool contributed = false;
        for (uint32_t i = 0; i < slots; ++i) {
            if (!contributesToKey(records_[i])) continue;
            hash = recordHash(records_[i], i) ^ hash;
            contributed = true;
        }
        if (!contributed) records_ = nullptr;
    }
    if (hasMotion()) {
        hash ^= floatBits(startTime_);
        hash ^= static_cast<uint64_t>(floatBits(endTime_)) << 32;
    }
    hash_ = hash;
}

bool SharedMeshSource::hasMotion() const {
    if (attributes_ == nullptr) return false;
    const AttributeSet& a = *attributes_;
    return hasData(a, A_POLY_VERTEX_SPEED) || hasAnimator(a, A_VERTICES) || hasData(a, A_HAIR_VERTEX_SPEED) ||
           hasAnimator(a, A_HAIR_VERTICES) || hasData(a, A_SPHERE_SPEED) || hasData(a, A_SPHERE_CENTERS);
}

bool SharedMeshSource::equals(const SharedMeshSource& a, const SharedMeshSource& b) {
    if (a.hash_ != b.hash_) return false;
    if (a.attributes_ == nullptr || b.attributes_ == nullptr) return a.attributes_ == b.attributes_;
    const bool moving = a.hasMotion();
    if (moving != b.hasMotion()) return false;
    if (moving && (!sameFloat(a.startTime_, b.startTime_) || !sameFloat(a.endTime_, b.endTime_))) return false;
    for (AttributeId id : identityArrayIds())
        if (sources::arrayObjectOf(*a.attributes_, id) != sources::arrayObjectOf(*b.attributes_, id)) return false;
    for (AttributeId id : kIdentityValueIds)
        if (identityValue(*a.attributes_, id) != identityValue(*b.attributes_, id)) return false;
    if ((a.records_ == nullptr) != (b.records_ == nullptr)) return false;
    if ((a.flags_ == nullptr) != (b.flags_ == nullptr)) return false;
    // The material names are the same array object, so both have the same number of slots.
    const uint32_t slots = materialCount(*a.attributes_);
    if (a.records_ != nullptr) {
        for (uint32_t i = 0; i < slots; ++i)
            if (!sameRecord(a.records_[i], b.records_[i])) return false;
    }
    if (a.flags_ != nullptr) {
        for (uint32_t i = 0; i < slots; ++i)
            if (a.flags_[i] != b.flags_[i]) return false;
    }
    return true;
}

void SharedMeshSource::assign(const MeshSourceHandle& key) {
    if (const auto* meshKey = dynamic_cast<const SharedMeshSource*>(&key)) {
        assign(*meshKey);
    } else {
        release();
    }
}

void SharedMeshSource::assign(const SharedMeshSource& key) {
    if (entry_ != nullptr && equals(*this, key)) return;
    if (&key == this) return;  // a lookup key assigned to itself stays a lookup key
    MeshSourceCache& cache = meshCache();
    const juce::ScopedLock lock(cache.lock);
    releaseLocked();
    if (key.attributes_ == nullptr) return;

    const auto range = cache.entries.equal_range(key.hash_);
    for (auto it = range.first; it != range.second; ++it) {
        MeshCacheEntry& entry = *it->second;
        if (!equals(entry.key, key)) continue;
        ++entry.count;
        copyKeyFields(entry.key);
        entry_ = &entry;
        return;
    }

    auto entry = std::make_unique<MeshCacheEntry>();
    entry->attributes = std::make_unique<AttributeSet>(sources::meshKeyAttributeInfos());
    entry->attributes->setTime(key.attributes_->time());
    entry->attributes->assignFrom(*key.attributes_);
    const uint32_t slots = materialCount(*key.attributes_);
    if (key.records_ != nullptr) entry->records.assign(key.records_, key.records_ + slots);
    if (key.flags_ != nullptr) entry->flags.assign(key.flags_, key.flags_ + slots);
    SharedMeshSource& entryKey = entry->key;
    entryKey.attributes_ = entry->attributes.get();
    entryKey.records_ = key.records_ != nullptr ? entry->records.data() : nullptr;
    entryKey.flags_ = key.flags_ != nullptr ? entry->flags.data() : nullptr;
    entryKey.hash_ = key.hash_;
    entryKey.startTime_ = key.startTime_;
    entryKey.endTime_ = key.endTime_;
    entryKey.serial_ = cache.lastSerial.fetch_add(1) + 1;
    entry->count = 1;
    copyKeyFields(entryKey);
    entry_ = entry.get();
    cache.entries.emplace(key.hash_, std::move(entry));
}

void SharedMeshSource::release() { releaseLocked(); }

void SharedMeshSource::releaseLocked() {
    if (entry_ == nullptr) {
        clear();
        return;
    }
    MeshSourceCache& cache = meshCache();
    std::unique_ptr<MeshCacheEntry> removed;  // freed after the lock is left
    {
        const juce::ScopedLock lock(cache.lock);
        if (--entry_->count == 0) {
            const auto range = cache.entries.equal_range(entry_->key.hash_);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second.get() != entry_) continue;
                removed = std::move(it->second);
                cache.entries.erase(it);
                break;
            }
        }
        clear();
    }
}

SharedMeshData* SharedMeshSource::entry() const { return entry_ != nullptr ? &entry_->value : nullptr; }

int32_t SharedMeshSource::referenceCount() const {
    if (entry_ == nullptr) return 0;
    const juce::ScopedLock lock(meshCache().lock);
    return entry_->count;
}

void SharedMeshSource::lockCache() { meshCache().lock.enter(); }
void SharedMeshSource::unlockCache() { meshCache().lock.exit(); }

size_t SharedMeshSource::cachedEntryCount() {
    const juce::ScopedLock lock(meshCache().lock);
    return meshCache().entries.size();
}

}  // namespace Veltra
