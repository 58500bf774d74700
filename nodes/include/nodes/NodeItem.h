// NodeItem, the base of every scene item (a Node or a NodeGraph), and NodeItemOwner, the interface of what
// owns items (a graph or an input pin). An owner creates and deletes its items; only root graphs and the
// fallback objects have no owner.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "foundation/FileData.h"
#include "foundation/FileName.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"

class Package;

namespace Veltra {

class NodeItem;
class Node;
class NodeGraph;
class RootNodeGraph;
class NodePin;

// The scene version of items that can be evaluated.
inline constexpr uint32_t kEvaluationVersion = kCurrentSceneVersion;

// Orders items by their unique id, so that walks over item sets repeat from run to run.
struct ItemIdLess {
    bool operator()(const NodeItem* a, const NodeItem* b) const;
};

// From a copied item to its copy; the caller fills in the keys it wants to learn the copies of.
using CopyMap = std::map<const NodeItem*, NodeItem*, ItemIdLess>;
// Items in id order.
using ItemSet = std::set<NodeItem*, ItemIdLess>;
// Nodes to evaluate after a change, with whether their input changed.
using DependentMap = std::map<Node*, bool, ItemIdLess>;

class NodeItemOwner {
public:
    bool isPin() const { return isPin_; }
    // The item behind the owner: the pin's node, or the graph itself.
    NodeItem& ownerItem();
    const NodeItem& ownerItem() const;
    // The pin or graph behind the owner; null when the owner is of the other kind.
    NodePin* asPin();
    NodeGraph* asGraph();
    const NodePin* asPin() const;
    const NodeGraph* asGraph() const;

    virtual Node* createNode(NodeType type, int level, const std::string& name, bool recordUndo, bool configurePins,
                             Vec2<float> position) = 0;
    virtual NodeGraph* createGraph(NodeGraphType type, int level, const std::string& name, bool recordUndo,
                                   Vec2<float> position) = 0;
    virtual NodeItem* copyItem(NodeItem* item, int level, CopyMap* copyMap, bool keepIds) = 0;
    virtual bool canOwn(const NodeItem* item) const = 0;
    virtual void deleteItem(NodeItem* item, bool notifyUpdate) = 0;
    virtual Node* replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) = 0;
    virtual NodeGraph* replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) = 0;

protected:
    explicit NodeItemOwner(bool isPin) : isPin_(isPin) {}
    NodeItemOwner(const NodeItemOwner&) = delete;
    NodeItemOwner& operator=(const NodeItemOwner&) = delete;
    // Owners are never deleted through this interface.
    ~NodeItemOwner() = default;

private:
    bool isPin_;
};

// Shared by the items of one scene save, so that items with the same embedded data write one resource.
class EmbeddedDataCache {
public:
    virtual FileDataRef<> find(const AttributeSet& attributes) = 0;
    virtual void add(const AttributeSet& attributes, const FileDataRef<>& resource) = 0;

protected:
    ~EmbeddedDataCache() = default;
};

class NodeItem {
public:
    // An owned item: version and time come from the owner's item; id 0 draws a new id.
    NodeItem(bool isNode, NodeItemOwner* owner, const std::string& name, const AttributeInfoTable& attributeInfos,
             uint32_t id, Vec2<float> position);
    // An ownerless item (root graphs, fallback objects) at (0, 0).
    NodeItem(bool isNode, const AttributeInfoTable& attributeInfos, const std::string& name, uint32_t version,
             uint32_t id);
    NodeItem(const NodeItem&) = delete;
    NodeItem& operator=(const NodeItem&) = delete;

    // ARGB.
    virtual uint32_t colour() const = 0;
    // Item types that hold a file let the user choose one; the base answers an empty relative name.
    virtual FileName chooseFile(const std::string& titleSuffix);
    virtual void unloadData() {}
    virtual bool isAttributeSaved(AttributeId) const { return true; }
    virtual ~NodeItem();
    virtual void copyInputsFrom(const NodeItem* other) = 0;
    // The item type's reaction to a change; false means there is nothing to report.
    virtual bool onEvaluate() { return true; }
    // Called on a fresh copy with the item it was copied from.
    virtual void copyInternalState(const NodeItem&) {}
    virtual bool hasData() const { return false; }
    // A new, unregistered resource for the item's embedded data, with the file name to save it under.
    virtual FileDataRef<> createFileData(std::string& fileName);

    bool isNode() const { return (flags_ & kIsNode) != 0; }
    bool isGraph() const { return !isNode(); }
    bool evaluating() const { return (flags_ & kEvaluating) != 0; }
    bool beingDeleted() const { return (flags_ & kBeingDeleted) != 0; }
    // Set by the owner right before it announces and destroys the item.
    void setBeingDeleted() { flags_ |= kBeingDeleted; }
    int collapseState() const { return (flags_ >> 3) & 7; }
    void setCollapseState(int state);

    NodeItemOwner* owner() const { return owner_; }
    Vec2<float> position() const { return position_; }
    const std::string& name() const { return name_; }
    uint32_t version() const { return version_; }
    uint32_t id() const { return id_; }
    AttributeSet& attributes() { return attributes_; }
    const AttributeSet& attributes() const { return attributes_; }
    FileDataRef<> fileData() const { return fileData_; }
    // Shares the resource (null drops it); the observer registration is the caller's.
    void setFileData(const FileDataRef<>& resource) { fileData_ = resource; }
    // A copy that stands for the item it was copied from takes over its id (before it joins its owner).
    void takeOverId(uint32_t id);

    // The node or graph behind the item; a graph where a node is wanted (or the reverse) is reported as null.
    Node& asNode();
    NodeGraph& asGraph();

    RootNodeGraph* rootGraph();
    const RootNodeGraph* rootGraph() const;

    void setName(const std::string& name);
    void setPosition(Vec2<float> position);

    void evaluate(bool notifyUpdate, bool evaluateDependents);
    // The item and every item it depends on through connections, across graph borders (a nested graph in
    // place of its output linker), never the items owned by pins.
    static void collectItemTree(NodeItem* item, ItemSet& items);
    void collectDependents(DependentMap& dependents);

    // Level: 0 leaves evaluation to the caller, else the item is evaluated, and 4 also notifies the update
    // observers.
    void setAnimator(AttributeId id, const RefPtr<AttributeAnimator>& animator, int level);
    void setAnimatorByName(const char* name, const RefPtr<AttributeAnimator>& animator, int level);
    void setAnimatorIx(uint32_t index, const RefPtr<AttributeAnimator>& animator, int level);
    void copyAttributeFrom(const Attribute& source, AttributeId id, int level);
    void copyAttributeFromByName(const Attribute& source, const char* name, int level);
    void copyAttributeFromIx(const Attribute& source, uint32_t index, int level);
    void copyAttributesFrom(const AttributeSet& source, int level);
    void copyAttributeStateFrom(const NodeItem* other);

    // Typed access by id, for editors that show and store single values (T: bool, int32_t, Vec2<int>, float or
    // std::string). An id the item lacks is reported and reads the null attribute's neutral value. A write stores
    // the value (clearing the animated mark), marks the attribute changed when the value differs and then ORs
    // that into the dirty flag of the item's attributes; a write to a missing id changes nothing. Neither
    // evaluates the item.
    template <typename T>
    T getAttributeValue(AttributeId id) const;
    void setAttributeValue(AttributeId id, bool value);
    void setAttributeValue(AttributeId id, int32_t value);
    void setAttributeValue(AttributeId id, Vec2<int> value);
    void setAttributeValue(AttributeId id, float value);
    void setAttributeValue(AttributeId id, const std::string& value);

    // The default name of the item's type description.
    const char* typeDefaultName() const;
    bool hasDefaultName() const;
    bool hasUniqueName() const;
    bool makeUniqueName();

    Node* replaceByNode(NodeType type, bool notifyUpdate, bool recordUndo, bool transfer);
    NodeGraph* replaceByGraph(NodeGraphType type, bool notifyUpdate, bool recordUndo);

    bool needsFileData() const;
    void saveEmbeddedData(const FileName* folder, const RefPtr<Package>& package, EmbeddedDataCache* cache);

protected:
    static constexpr uint8_t kIsNode = 1;
    static constexpr uint8_t kEvaluating = 2;
    static constexpr uint8_t kBeingDeleted = 4;

    // The linker flag of a node's type; false for graphs.
    bool isLinkerNode() const;
    // Evaluates the item when the level asks for it.
    void evaluateForLevel(int level);
    // Assigns the name and sends the events of a rename.
    void applyName(const std::string& name);
    void setEvaluating(bool on);
    void assignId(uint32_t id) { id_ = id; }
    // The scene version the item is read and converted in; set by its root graph.
    void setVersion(uint32_t version) { version_ = version; }

private:
    friend class NodePin;        // moves owned items between pins
    friend class RootNodeGraph;  // converts and evaluates the items of its tree

    template <typename Lookup, typename Change>
    void changeAttribute(Lookup lookup, Change change, int level);
    void collectSameTypeNames(std::map<std::string, int>* names, bool* duplicate) const;

    uint8_t flags_;
    NodeItemOwner* owner_;
    Vec2<float> position_;
    std::string name_;
    uint32_t version_;
    uint32_t id_;
    AttributeSet attributes_;
    FileDataRef<> fileData_;
};

template <>
bool NodeItem::getAttributeValue<bool>(AttributeId id) const;
template <>
int32_t NodeItem::getAttributeValue<int32_t>(AttributeId id) const;
template <>
Vec2<int> NodeItem::getAttributeValue<Vec2<int>>(AttributeId id) const;
template <>
float NodeItem::getAttributeValue<float>(AttributeId id) const;
template <>
std::string NodeItem::getAttributeValue<std::string>(AttributeId id) const;

// Draws the next process-wide item id (never 0).
uint32_t drawItemId();

}  // namespace Veltra
