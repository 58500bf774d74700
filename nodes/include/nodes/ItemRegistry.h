// The process-wide catalogue of what can be created in a scene: the registered node and graph descriptions,
// the creator entries (numbered by creator index), the category tree of their "|"-separated paths and the
// entries per output pin type. Filled by static initialisers; only read afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/VectorTypes.h"
#include "nodes/ModelTypes.h"
#include "nodes/NodeInfo.h"

namespace Veltra {

// Creates an item (itemToReplace null, owner given) or replaces one (item given, owner null).
using CreateFunction = NodeItem* (*)(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify, const char* name,
                                     bool recordUndo, Vec2<float> position);

struct CreatorEntry {
    std::string name;  // the last part of the category path
    int32_t iconId = 26;
    NodePinType outputType = PT_UNKNOWN;
    const NodeInfo* nodeInfo = nullptr;
    const NodeGraphInfo* graphInfo = nullptr;
    CreateFunction createFunction = nullptr;
};

struct CategoryItem {
    int32_t iconId;
    uint32_t creatorIndex;
};

struct CategoryNode {
    std::map<std::string, CategoryItem> items;          // by name, byte order
    std::map<std::string, CategoryNode> subCategories;  // by name, byte order
};

class ItemRegistry {
public:
    // The registry, built on first use (static initialisers may register before main).
    static ItemRegistry& instance();

    ItemRegistry();
    ItemRegistry(const ItemRegistry&) = delete;
    ItemRegistry& operator=(const ItemRegistry&) = delete;

    // Registration. Refusals are logged and change nothing (a duplicate category path keeps its index).
    void registerNodeInfo(const NodeInfo& info);
    void registerGraphInfo(const NodeGraphInfo& info);
    void registerItemCreator(const char* categoryPath, NodePinType outputType, int32_t iconId,
                             CreateFunction function);
    void registerItem(const char* categoryPath, CreatorEntry entry);

    // The entry name of a type; empty when the type has no entry.
    std::string nodeCreatorName(NodeType type) const;
    std::string graphCreatorName(NodeGraphType type) const;
    // The entries whose item feeds a pin of the type (linker node types left out); empty for 0 or unknown types.
    const CategoryNode& itemsForOutputType(NodePinType type) const;
    // The node and graph entries of itemsForOutputType (function entries left out): creator name to creator
    // index, in byte order of the names.
    std::map<std::string, uint32_t> creatorsForPinType(NodePinType type) const;
    // The node and graph types of itemsForOutputType in name order; function entries are skipped.
    void compatibleTypes(NodePinType type, std::vector<NodeGraphType>& graphTypes,
                         std::vector<NodeType>& nodeTypes) const;
    void creatableNodeTypes(std::vector<NodeType>& types) const;
    void creatableGraphTypes(std::vector<NodeGraphType>& types) const;
    bool canCreateNode(NodeType type) const;
    bool canCreateGraph(NodeGraphType type) const;

    // Creates an item through the entry at the index: node and graph entries through the owner's create
    // operations (level 3, or 4 with notify; pins configured), function entries through their function. A
    // null owner or a bad index logs and gives null.
    NodeItem* createItem(uint32_t creatorIndex, bool notify, NodeItemOwner* owner, const char* name, bool recordUndo,
                         Vec2<float> position) const;
    // Replaces the item by one of the entry's type (pins configured from the old item); null item or bad
    // index logs and gives null.
    NodeItem* replaceItem(uint32_t creatorIndex, NodeItem* item, bool notify, bool recordUndo) const;

    const std::vector<CreatorEntry>& creators() const { return creators_; }
    const CategoryNode& rootCategory() const { return rootCategory_; }
    const NodeInfo* nodeInfo(NodeType type) const;
    const NodeGraphInfo* graphInfo(NodeGraphType type) const;
    // The registered types whose description is not internal, appended in ascending type order.
    void nodeTypes(std::vector<NodeType>& types) const;
    void graphTypes(std::vector<NodeGraphType>& types) const;
    // The category path of the type's creator entry ("|Level|...|Name"); empty when the type has none.
    std::string nodeCategory(NodeType type) const;
    std::string graphCategory(NodeGraphType type) const;

    // Every registered description, readable: to the log one line at a time, or into text ("\n" after each
    // line; the text is emptied first).
    void dumpToLog() const;
    void dumpToString(std::string& text) const;

private:
    template <typename Key, typename Value>
    using HashMap = std::unordered_map<Key, Value>;

    void dump(std::string* text) const;

    HashMap<NodeType, const NodeInfo*> nodeInfos_;
    HashMap<NodeGraphType, const NodeGraphInfo*> graphInfos_;
    std::vector<CreatorEntry> creators_;
    HashMap<NodeType, uint32_t> nodeCreatorIndex_;
    HashMap<NodeGraphType, uint32_t> graphCreatorIndex_;
    std::map<NodePinType, CategoryNode> creatorsByOutputType_;
    CategoryNode rootCategory_;
};

// Registers one function entry from a static initialiser, for menu entries beyond the descriptions'.
struct ItemCreatorRegistration {
    ItemCreatorRegistration(const char* categoryPath, NodePinType outputType, int32_t iconId,
                            CreateFunction function) {
        ItemRegistry::instance().registerItemCreator(categoryPath, outputType, iconId, function);
    }
};

}  // namespace Veltra
