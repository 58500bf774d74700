// One of the shader system's tables: a shared, reference-counted vector that is copied before it is written
// while anyone else (a snapshot) holds it, stamped with the change level at which it was last made writable,
// and limited to the 65,534 elements that a 16-bit index can name.
#pragma once

#include <cstdint>

#include "foundation/Log.h"
#include "nodes/NodeItem.h"
#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "render/devicedata/ShaderLayout.h"

namespace Veltra {

template <typename T>
class VersionedTable {
public:
    // name is the table's name in the log; changeLevel is the owning system's change level.
    VersionedTable(const char* name, const uint64_t* changeLevel) : name_(name), changeLevel_(changeLevel) {}
    VersionedTable(const VersionedTable&) = delete;
    VersionedTable& operator=(const VersionedTable&) = delete;

    const char* name() const { return name_; }
    uint64_t stamp() const { return stamp_; }
    size_t size() const { return data_ ? data_->size() : 0; }
    // The current array, shared: holders keep seeing its contents, whatever the system writes later.
    RefPtr<RefVector<T>> shared() const { return data_; }
    // Creates an empty array when there is none (it becomes the table's data; the stamp is left alone).
    RefPtr<RefVector<T>> sharedOrEmpty() {
        if (!data_) data_ = makeRef<RefVector<T>>();
        return data_;
    }
    const T& operator[](size_t i) const { return (*data_)[i]; }

    // Drops the array and starts over empty at the given change level; the full message may be logged again.
    void release(uint64_t level) {
        data_.reset();
        stamp_ = level;
        fullReported_ = false;
    }

    // The array to write: created when absent, copied when shared, and stamped.
    RefVector<T>& writable() {
        if (!data_) {
            data_ = makeRef<RefVector<T>>();
        } else if (!data_->isUniquelyHeld()) {
            data_ = makeRef<RefVector<T>>(static_cast<const std::vector<T>&>(*data_));
        }
        stamp_ = *changeLevel_;
        return *data_;
    }

    // The array to write, emptied: a shared array is left to its holders (not copied), an unshared one reused.
    RefVector<T>& writableCleared() {
        if (data_ && !data_->isUniquelyHeld()) data_.reset();
        RefVector<T>& v = writable();
        v.clear();
        return v;
    }

    // Appends one element and returns its index; an element that would take index 0xFFFE or above is refused
    // (logged once until the next release, naming the item it was for) and kNoShaderIndex is returned.
    uint16_t append(const T& value, const NodeItem* item = nullptr) {
        RefVector<T>& v = writable();
        if (v.size() >= kNoShaderIndex) {
            reportFull(item);
            return kNoShaderIndex;
        }
        v.push_back(value);
        return static_cast<uint16_t>(v.size() - 1);
    }
    // Whether index names an element.
    bool contains(uint16_t index) const { return index < size(); }

private:
    void reportFull(const NodeItem* item) {
        if (fullReported_) return;
        fullReported_ = true;
        logError("Shader table \"%s\" is full: \"%s\" and every later element beyond 65534 use the default index",
                 name_, item != nullptr ? item->name().c_str() : "");
    }

    const char* name_;
    const uint64_t* changeLevel_;
    RefPtr<RefVector<T>> data_;
    uint64_t stamp_ = 0;
    bool fullReported_ = false;
};

}  // namespace Veltra
