// The render settings framework: one object per kind of settings follows one settings node, observes it through
// the change manager and keeps the node's values as a small reference-counted record with a change stamp.
//
// The render target names the item to follow (setSourceItem) and refreshes every object after each batch of
// edits (refresh). Readers on any thread take the record with getData(); a record a reader holds is never written
// again: writableData() copies it first. Instances either compare first (they write nothing when the new values
// equal the record's) or always write (every extracting refresh gives the record the new stamp).
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/ChangeManager.h"
#include "nodes/ModelTypes.h"
#include "render/RenderMutex.h"

namespace Veltra {

class Node;
class NodeItem;
class NodePin;
class RootNodeGraph;

// The parts that do not depend on the record type.
class RenderSettingsBase : public NodeItemObserver {
public:
    RenderSettingsBase(const RenderSettingsBase&) = delete;
    RenderSettingsBase& operator=(const RenderSettingsBase&) = delete;
    virtual ~RenderSettingsBase();

    // Follows item from the next refresh on; the first call always marks the object dirty.
    void setSourceItem(NodeItem* item);
    // Brings node and record up to date when the object is dirty; does nothing otherwise.
    virtual void refresh(int64_t stamp) = 0;
    NodeItem* sourceItem() const { return sourceItem_; }
    // The node actually read: the followed item with linkers skipped, or null. Takes no lock.
    Node* node() const { return node_; }
    bool isDirty() const { return dirty_.load(); }
    // The stamp of the last refresh that found the object dirty (0 before).
    int64_t stamp() const { return stamp_; }

    // The pin of the node with that id, whose input is observed from now on; null (logged) when the node lacks
    // the id. Only extraction calls it.
    NodePin* inputPin(PinId id);
    // Typed reads of a pin through inputPin; for an id the node lacks the null pin stands in (reported once
    // more) and its fallback value is read: false, 0, 0.0.
    bool readBool(PinId id);
    int32_t readInt(PinId id);
    float readFloat(PinId id);
    Vec2<float> readFloat2(PinId id);
    Vec3<float> readFloat3(PinId id);
    Vec2<int> readInt2(PinId id);

protected:
    RenderSettingsBase() = default;

    // Sets the dirty flag; a deleted node or followed item is forgotten.
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

    // Drops every observation, then resolves the followed item through its linkers (observing them and the node
    // reached) into node_.
    void resolveFollowedItem();
    void stopObservingAll();
    // A fresh node of the type in a new private root graph (null, logged, for an unknown type); the graph is
    // returned for destroyScratch, which also drops what extraction observed there.
    Node* createScratchNode(NodeType type, RootNodeGraph*& graph);
    void destroyScratch(RootNodeGraph* graph);

    mutable RenderMutex mutex_{RenderLockLevel::SETTINGS, "settings mutex"};
    int64_t stamp_ = 0;
    const int64_t* stampSource_ = &stamp_;
    int64_t dataStamp_ = 0;
    NodeItem* sourceItem_ = nullptr;
    Node* node_ = nullptr;
    std::atomic<bool> dirty_{false};
};

template <typename T>
class RenderSettings : public RenderSettingsBase {
public:
    ~RenderSettings() override {
        stopObservingAll();
        if (data_ != nullptr) data_->releaseRef();
    }

    void refresh(int64_t stamp) override;
    // A new reference to the current record (null before the first record exists) with its stamp. The caller
    // must not write the record.
    RefPtr<const T> getData(int64_t& stamp) const {
        RenderLock lock(mutex_);
        stamp = data_ != nullptr ? dataStamp_ : 0;
        return RefPtr<const T>(data_);
    }
    const T& defaults() const { return defaults_; }

protected:
    RenderSettings() = default;

    // Reads the node (not null) into the record, with the mutex held.
    virtual void extract() = 0;
    // Called with the mutex held right after the defaults were stored because there is no node.
    virtual void onDefaultsApplied() {}

    // Makes the record of a fresh node of the type the defaults (and the current record, stamp 0).
    void initDefaults(NodeType type);
    // Replaces the defaults and makes the current record a copy of them with the current stamp.
    void setDefaults(const T& value) {
        RenderLock lock(mutex_);
        defaults_ = value;
        *writableData() = value;
    }
    // The record extraction may write: in place while nobody else holds it, else a copy; takes the new stamp.
    T* writableData();
    // The current record; a default one is made when there is none yet.
    const T& currentData() {
        if (data_ == nullptr) adopt(new T());
        return *data_;
    }
    // Compare-first store: writes value (and takes the new stamp) only when it differs from the record or the
    // record has never been stamped.
    void storeIfChanged(const T& value) {
        if (dataStamp_ != 0 && currentData() == value) return;
        *writableData() = value;
    }

private:
    void adopt(T* fresh) {
        fresh->addRef();
        if (data_ != nullptr) data_->releaseRef();
        data_ = fresh;
    }

    T defaults_;
    T* data_ = nullptr;
};

template <typename T>
void RenderSettings<T>::refresh(int64_t stamp) {
    if (!dirty_.exchange(false)) return;
    resolveFollowedItem();
    RenderLock lock(mutex_);
    stamp_ = stamp;
    if (node_ != nullptr) {
        extract();
        return;
    }
    *writableData() = defaults_;
    onDefaultsApplied();
}

template <typename T>
T* RenderSettings<T>::writableData() {
    if (data_ == nullptr || data_->refCount() != 1) adopt(data_ != nullptr ? new T(*data_) : new T());
    dataStamp_ = *stampSource_;
    return data_;
}

template <typename T>
void RenderSettings<T>::initDefaults(NodeType type) {
    RootNodeGraph* graph = nullptr;
    node_ = createScratchNode(type, graph);
    try {
        RenderLock lock(mutex_);
        if (node_ != nullptr) extract();
        node_ = nullptr;
        defaults_ = currentData();
    } catch (...) {
        node_ = nullptr;
        destroyScratch(graph);
        throw;
    }
    destroyScratch(graph);
}

}  // namespace Veltra
