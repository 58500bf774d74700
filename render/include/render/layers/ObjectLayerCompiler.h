// Turns the object layer pins of the scene's geometry into the two flat tables the kernels read: one packed
// three-word entry per distinct object layer node, and an index table that maps every registered object layer
// pin (its object layer index) to the word offset of its entry. It follows the object layer nodes: a value
// change repacks the node's entry at the next update, a structural change (connection, addition, deletion)
// rebuilds both tables from the remembered pins in the same index order. Every write to a table goes through
// copy-on-write, so a snapshot that holds a table never sees it change, and takes the change level as stamp.
//
// Updates run on the thread that updates the scene graph; change events may arrive from the thread that edits
// the model and only record what the next update has to do.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "nodes/ChangeManager.h"
#include "render/layers/ObjectLayerObserver.h"
#include "render/layers/ObjectLayerValues.h"

class IntegrationData;

namespace Veltra {

class Node;

class ObjectLayerCompiler : public NodeItemObserver {
public:
    using Table = RefVector<unsigned int>;

    // observer (not owned, may be null) hears of changed baking groups.
    explicit ObjectLayerCompiler(ObjectLayerObserver* observer);
    ObjectLayerCompiler(const ObjectLayerCompiler&) = delete;
    ObjectLayerCompiler& operator=(const ObjectLayerCompiler&) = delete;
    virtual ~ObjectLayerCompiler();

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

    // Forgets every pin and node, stops observing and drops both tables; the stamps become level.
    void reset(int64_t level);
    // Registers the object layer pin and returns its object layer index (registration order).
    uint32_t addUser(NodePin* pin);
    // Repacks the entries of changed nodes, or rebuilds everything after a structural change.
    void update(int64_t level);
    // The baking group of a registered index (below layerCount()).
    int32_t bakingGroupOf(uint32_t index) const;
    // The high half of word 2 of the entry at the word offset.
    int32_t bakingGroupAt(uint32_t entryOffset) const;
    // Shares both tables and their stamps with the snapshot, replacing what it held.
    void snapshot(IntegrationData& out) const;
    // Releases the snapshot's object layer tables and zeroes their stamps.
    static void clearSnapshot(IntegrationData& out);
    // Makes the next update rebuild everything (nothing when a rebuild is already pending).
    void invalidate();

    int64_t changeLevel() const { return changeLevel_; }
    // The number of registered indices; creates the empty index table when there is none.
    uint32_t layerCount();
    NodePin* pinOf(uint32_t index) const { return index < pins_.size() ? pins_[index] : nullptr; }
    const ObjectLayerValues& defaults() const { return defaults_; }
    const RefPtr<Table>& indexTable() const { return indexTable_; }
    const RefPtr<Table>& entryTable() const { return entryTable_; }
    uint64_t indexTableStamp() const { return indexStamp_; }
    uint64_t entryTableStamp() const { return entryStamp_; }
    bool rebuildPending() const;

private:
    struct LayerUse {
        uint32_t entryOffset = 0;
        std::vector<uint32_t> users;
    };

    // Reads the seven values of the node; observe registers the node and its pins' input chains first.
    ObjectLayerValues readValues(Node* node, bool observe);
    void pack(uint32_t entryOffset, const ObjectLayerValues& values);
    Table& writable(RefPtr<Table>& table, uint64_t& stamp);
    void clearState(int64_t level);
    void stopObservingAll();

    ObjectLayerObserver* observer_;
    ObjectLayerValues defaults_;
    std::map<Node*, LayerUse> layers_;  // null: pins without an object layer node
    std::vector<NodePin*> pins_;
    int64_t changeLevel_ = 0;
    RefPtr<Table> indexTable_;
    uint64_t indexStamp_ = 0;
    RefPtr<Table> entryTable_;
    uint64_t entryStamp_ = 0;

    // What the change events record for the next update.
    mutable std::mutex eventMutex_;
    std::set<Node*> pendingNodes_;
    bool rebuildNeeded_ = false;
};

}  // namespace Veltra
