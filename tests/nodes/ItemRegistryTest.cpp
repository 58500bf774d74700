// Node and graph descriptions and the item registry, with a few fixture descriptions standing in for the
// node types that come later.
#include <gtest/gtest.h>

#include <algorithm>

#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodeInfo.h"
#include "testsupport/LogCapture.h"

namespace Veltra {

namespace {

// ---- fixtures: creators record their calls and answer a token that is never dereferenced

struct CreatorCall {
    // The value 0 means that no creator has run, which the error test relies on after resetting
    // the record.
    int kind = 0;  // 1 node, 2 graph, 3 function
    const void* info = nullptr;
    NodeItemOwner* owner = nullptr;
    std::string name;
    // Only the function creator receives notify and only the node creator receives configurePins.
    // The others leave false there, so a false value says nothing for those kinds.
    bool notify = false, recordUndo = false, configurePins = false;
    Vec2<float> position{0, 0};
};
// Each creator overwrites this record, so a test that reads it resets it first, or it could see a
// call made by an earlier test.
CreatorCall lastCall;
char itemToken;

// The address of a static char gives a pointer that is not null and can be recognised by
// comparison, without building a real item.
NodeItem* token() { return reinterpret_cast<NodeItem*>(&itemToken); }

// Records the owner operations the registry calls; creates nothing.
class RecordingOwner : public NodeItemOwner {
public:
    RecordingOwner() : NodeItemOwner(false) {}
    // Answers null, unlike the creators below, so the result of createItem also tells which way
    // the registry went: null through the owner, the token through a function.
    Node* createNode(NodeType type, int level, const std::string& name, bool recordUndo, bool configurePins,
                     Vec2<float> position) override {
        calls.push_back({"node", static_cast<uint32_t>(type), level, name, recordUndo, configurePins, position});
        return nullptr;
    }
    // Graph creation has no configurePins argument, so false is recorded in its place.
    NodeGraph* createGraph(NodeGraphType type, int level, const std::string& name, bool recordUndo,
                           Vec2<float> position) override {
        calls.push_back({"graph", static_cast<uint32_t>(type), level, name, recordUndo, false, position});
        return nullptr;
    }
    NodeItem* copyItem(NodeItem*, int, CopyMap*, bool) override { return nullptr; }
    bool canOwn(const NodeItem*) const override { return false; }
    void deleteItem(NodeItem*, bool) override {}
    Node* replaceByNode(NodeItem*, NodeType, bool, bool, bool) override { return nullptr; }
    NodeGraph* replaceByGraph(NodeItem*, NodeGraphType, bool, bool) override { return nullptr; }

    // Nodes and graphs share this record with the type widened to a plain number. The kind must be
    // checked along with it, because the two enumerations number their types independently.
    struct Call {
        std::string kind;
        uint32_t type;
        int level;
        std::string name;
        bool recordUndo, configurePins;
        Vec2<float> position;
    };
    std::vector<Call> calls;
};

// Its main use is to be a creator that is not null, which a description needs in order to
// register. Creating through the registry goes to the owner's createNode and not to this function.
NodeItem* createNode(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool recordUndo,
                     bool configurePins, Vec2<float> position) {
    lastCall = {1, &info, owner, name, false, recordUndo, configurePins, position};
    return token();
}

NodeItem* createGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool recordUndo,
                      Vec2<float> position) {
    lastCall = {2, &info, owner, name, false, recordUndo, false, position};
    return token();
}

// Ignores its first argument and records no description, since a function entry is not tied to a
// node or graph type.
NodeItem* createByFunction(NodeItem*, NodeItemOwner* owner, bool notify, const char* name, bool recordUndo,
                           Vec2<float> position) {
    lastCall = {3, nullptr, owner, name, notify, recordUndo, false, position};
    return token();
}

// The rows cover the cases the dump has to tell apart: a plain default, a limited version range,
// an array without a default and a string. The last two numbers are the first version and the
// version from which the attribute is gone. Any change here also changes the golden text.
const AttributeInfo kTextureAttributes[] = {
    {A_VALUE, "The value", 0.5f, 0, 0xFFFFFFFF},
    {A_ALLOW_STATISTICS_COLLECTION, "Old switch", true, 1000000, 3040000},
    {A_ASPECT_RATIO, AT_INT, true, "Ratios", 0, 0xFFFFFFFF},
    {A_BACKGROUND_IMAGE_PATH, "Background", "sky.png", 0, 0xFFFFFFFF},
};
// The bump pin exists from version 2000000 up to but not including 3040000, so a set for 3040000
// holds only the amount pin.
const NodePinInfo kTexturePins[] = {
    {P_AMOUNT, "Amount", "How much", "", FloatPinInfo::initFloat(0, 1, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_BUMP, "Bump", "Old bump", "", TexturePinInfo(false, 0.0f), false, 2000000, 3040000},
};
const NodePinInfo kLinkerPins[] = {
    {P_INPUT, PT_TEXTURE, "Input", "The linked texture", "", NT_UNKNOWN},
};
// The default contains quotes itself. The dump prints them as they are inside its own pair.
const AttributeInfo kScriptAttributes[] = {
    {A_SCRIPT, "The script", "print(\"hi\")", 0, 0xFFFFFFFF},
};

// Like the geometry group: its own path has no '|', its menu entry comes from a registration.
const NodeInfo groupInfo(NT_GEO_GROUP, PT_GEOMETRY, "Group", "Group", 36, 0, createNode, nullptr, 0, nullptr, 0);
// Adds a second entry named "Group" to the shared registry, with a function and no description.
// The two entries have different indexes, and only this one is reachable through the menu tree.
const ItemCreatorRegistration groupMenu("|Geometry|Group", PT_GEOMETRY, 36, createByFunction);
// The counts 2 and 4 must match the lengths of the pin and attribute arrays, which are passed as
// bare pointers.
const NodeInfo textureInfo(NT_TEX_FLOAT, PT_TEXTURE, "|Textures|Float texture", "Float texture", 40,
                           NODE_TAKES_PIN_DEFAULT, createNode, kTexturePins, 2, kTextureAttributes, 4);
const NodeInfo linkerInfo(NT_IN_TEXTURE, PT_TEXTURE, "|Linkers|Texture input", "Texture input", 50,
                          NODE_INPUT_LINKER, createNode, kLinkerPins, 1, nullptr, 0);
// Has a creator and so registers, but the internal flag keeps it out of the creator entries and
// the menu tree.
const NodeInfo internalInfo(NT_CAM_BAKING, PT_CAMERA, "|Cameras|Baking camera", "Baking camera", 60, NODE_INTERNAL,
                            createNode, nullptr, 0, nullptr, 0);
// The plain graph type is the node model's own description.
const NodeGraphInfo& standardGraph = standardGraphInfo();
// The path has a single segment, so the entry sits directly in the root category.
const NodeGraphInfo scriptedGraphInfo(GT_SCRIPTED, PT_TEXTURE, "|Scripted graph", "Scripted graph", 70,
                                      GRAPH_NOT_INSPECTABLE, createGraph, kScriptAttributes, 1);

// Compares the description as well as the name, because names may repeat, as the two "Group"
// entries do. Gives UINT32_MAX when nothing matches, which cannot be a real index here.
uint32_t indexOf(const ItemRegistry& registry, const std::string& name, const void* info) {
    const auto& creators = registry.creators();
    for (uint32_t i = 0; i < creators.size(); ++i) {
        const CreatorEntry& e = creators[i];
        // An entry refers to a node description or a graph description. A function entry has
        // neither, gives null here and so never matches a real description.
        const void* entryInfo = e.nodeInfo != nullptr ? static_cast<const void*>(e.nodeInfo) : e.graphInfo;
        if (e.name == name && entryInfo == info) return i;
    }
    return UINT32_MAX;
}

// ---- descriptions

TEST(NodeInfoTest, FlagsDecode) {
    // The flags are single bits. An output linker also counts as a linker, so 2 sets both columns,
    // and 3, which combines bits 1 and 2, gives the same result as 2.
    const struct {
        uint32_t flags;
        bool linker, output, pinDefault, evaluates, internal;
    } cases[] = {
        {0, false, false, false, false, false}, {1, true, false, false, false, false},
        {2, true, true, false, false, false},   {3, true, true, false, false, false},
        {4, false, false, true, false, false},  {8, false, false, false, true, false},
        {16, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        // The null creator keeps this short-lived description out of the shared registry, which
        // would otherwise hold a pointer to it after the loop step.
        const NodeInfo info(NT_FLOAT, PT_FLOAT, "|X", "X", 1, c.flags, nullptr, nullptr, 0, nullptr, 0);
        EXPECT_EQ(info.isLinker, c.linker) << c.flags;
        EXPECT_EQ(info.isOutputLinker, c.output) << c.flags;
        EXPECT_EQ(info.takesPinDefaultValues, c.pinDefault) << c.flags;
        EXPECT_EQ(info.evaluatesPins, c.evaluates) << c.flags;
        EXPECT_EQ(info.isInternal, c.internal) << c.flags;
        EXPECT_EQ(info.colour, 0xB27FB2E5u);  // the colour of float pins
    }
    const struct {
        uint32_t flags;
        bool inspectable, internal;
    } graphCases[] = {{0, true, false}, {1, false, false}, {2, true, true}, {3, false, true}};
    // The first bit works in reverse: setting it takes inspectable away. The value 3 therefore
    // gives a graph that is not inspectable but internal.
    for (const auto& c : graphCases) {
        const NodeGraphInfo info(GT_RENDER_JOB, PT_UNKNOWN, "|G", "G", 1, c.flags, nullptr, nullptr, 0);
        EXPECT_EQ(info.isInspectable, c.inspectable) << c.flags;
        EXPECT_EQ(info.isInternal, c.internal) << c.flags;
    }
}

TEST(NodeInfoTest, GraphColourIsFixedAndDescriptionsKeepTheirTables) {
    EXPECT_EQ(standardGraph.colour, 0xFF8B2323u);
    // The scripted graph outputs a texture and still has the standard graph's colour: graphs do
    // not take their colour from the output type as nodes do.
    EXPECT_EQ(scriptedGraphInfo.colour, standardGraph.colour);
    EXPECT_EQ(textureInfo.colour, pinTypeColour(PT_TEXTURE));
    EXPECT_EQ(textureInfo.pinInfoCount, 2u);
    EXPECT_EQ(textureInfo.attributeInfoCount, 4u);
    // An end version is exclusive. At exactly 3040000 the bump pin and the old switch are already
    // gone, leaving 1 of 2 pins and 3 of 4 attributes.
    EXPECT_EQ(textureInfo.pinInfos.setForVersion(3040000).count(), 1u);
    EXPECT_EQ(textureInfo.attributeInfos.infoSetForVersion(3040000).count(), 3u);
    // The deprecated definition is found too: the search covers every definition.
    const AttributeInfo* old = textureInfo.attributeInfo(A_ALLOW_STATISTICS_COLLECTION);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->endVersion, 3040000u);
    EXPECT_EQ(textureInfo.attributeInfo(A_SCRIPT), nullptr);
}

TEST(NodeInfoTest, OnlyDescriptionsWithACreatorRegister) {
    const ItemRegistry& registry = ItemRegistry::instance();
    EXPECT_EQ(registry.nodeInfo(NT_TEX_FLOAT), &textureInfo);
    EXPECT_EQ(registry.graphInfo(GT_STANDARD), &standardGraph);
    {
        // The description lives only in this block. Since it does not register, no pointer to it
        // outlives the block.
        const NodeInfo noCreator(NT_TEX_NOISE, PT_TEXTURE, "|Textures|Noise", "Noise", 1, 0, nullptr, nullptr, 0,
                                 nullptr, 0);
        EXPECT_EQ(registry.nodeInfo(NT_TEX_NOISE), nullptr);
    }
    // A registry made here starts empty. Descriptions register themselves only with the shared
    // one, so each has to be added by hand.
    ItemRegistry local;
    testsupport::LogCapture log;
    local.registerNodeInfo(textureInfo);
    local.registerNodeInfo(groupInfo);
    // Shares its type with textureInfo but has no creator. The creator is checked first, so only
    // that message appears and not the one about the type.
    const NodeInfo second(NT_TEX_FLOAT, PT_TEXTURE, "|Other|Float", "Float", 1, 0, nullptr, nullptr, 0, nullptr, 0);
    local.registerNodeInfo(second);  // logs the missing creator first
    NodeInfo again(NT_TEX_FLOAT, PT_FLOAT, "|Other|Float", "Float", 1, 0, nullptr, nullptr, 0, nullptr, 0);
    again.creator = createNode;  // set afterwards, so only the local registry sees it
    local.registerNodeInfo(again);
    local.registerGraphInfo(standardGraph);
    local.registerGraphInfo(standardGraph);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Tried to register NULL as node creator",
                               "Tried to register multiple node infos under the same type 31",
                               "Tried to register multiple node graph infos under the same type 1",
                           }));
    EXPECT_EQ(local.nodeInfo(NT_TEX_FLOAT), &textureInfo);
    // The texture, the group and the standard graph. The refused registrations leave no creator
    // entry behind.
    EXPECT_EQ(local.creators().size(), 3u);
    // The refused description outputs a float. An entry here would mean that it was listed before
    // its type was found to be taken.
    EXPECT_EQ(local.itemsForOutputType(PT_FLOAT).items.size(), 0u);
}

// ---- registry

TEST(ItemRegistryTest, PathsEnterTheTreeAndTheOutputTypeList) {
    const ItemRegistry& registry = ItemRegistry::instance();
    EXPECT_EQ(registry.nodeCreatorName(NT_TEX_FLOAT), "Float texture");
    const CategoryNode& textures = registry.rootCategory().subCategories.at("Textures");
    ASSERT_EQ(textures.items.count("Float texture"), 1u);
    // The tree and the output type list both store a position in creators(), so the same index
    // must turn up in both and lead back to the description.
    const uint32_t index = textures.items.at("Float texture").creatorIndex;
    EXPECT_EQ(registry.creators()[index].nodeInfo, &textureInfo);
    EXPECT_EQ(textures.items.at("Float texture").iconId, 40);
    EXPECT_EQ(registry.itemsForOutputType(PT_TEXTURE).items.at("Float texture").creatorIndex, index);
    EXPECT_EQ(registry.graphCreatorName(GT_SCRIPTED), "Scripted graph");
    EXPECT_EQ(registry.itemsForOutputType(PT_TEXTURE).items.count("Scripted graph"), 1u);
    // The standard graph is registered with this output type, yet it is not listed: an unknown
    // output matches nothing.
    EXPECT_TRUE(registry.itemsForOutputType(PT_UNKNOWN).items.empty());
    EXPECT_TRUE(registry.itemsForOutputType(PT_MEDIUM).items.empty());
    // The creators of a pin type are the node and graph entries by name.
    const std::map<std::string, uint32_t> creators = registry.creatorsForPinType(PT_TEXTURE);
    EXPECT_EQ(creators.at("Float texture"), index);
    EXPECT_EQ(creators.count("Scripted graph"), 1u);
    EXPECT_TRUE(registry.creatorsForPinType(PT_UNKNOWN).empty());
}

TEST(ItemRegistryTest, CreatorsForPinTypeLeaveFunctionEntriesOut) {
    ItemRegistry local;
    local.registerNodeInfo(textureInfo);
    local.registerItemCreator("|Templates|Made texture", PT_TEXTURE, 1, createByFunction);
    // Both entries are offered by output type, but the lookup of creators by pin type keeps only
    // the one backed by a description.
    EXPECT_EQ(local.itemsForOutputType(PT_TEXTURE).items.size(), 2u);
    const std::map<std::string, uint32_t> creators = local.creatorsForPinType(PT_TEXTURE);
    ASSERT_EQ(creators.size(), 1u);
    EXPECT_EQ(creators.begin()->first, "Float texture");
}

TEST(ItemRegistryTest, BadPathsLogAndAddNothing) {
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"Textures|X", "The category path must start with a '|'"},
        {"||X", "Sub-categories must not be an empty string!"},
        {"|A||X", "Sub-categories must not be an empty string!"},
        {"", "Can't register items with an empty category!"},
    };
    for (const auto& c : cases) {
        // A new registry and a new log for each path, so that nothing left by one case can hide or
        // cause a failure in the next.
        ItemRegistry local;
        testsupport::LogCapture log;
        CreatorEntry entry;
        entry.outputType = PT_TEXTURE;
        entry.createFunction = createByFunction;
        local.registerItem(c.path, entry);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.message}) << c.path;
        EXPECT_TRUE(local.creators().empty()) << c.path;
        EXPECT_TRUE(local.rootCategory().subCategories.empty()) << c.path;
        EXPECT_TRUE(local.rootCategory().items.empty()) << c.path;
        EXPECT_TRUE(local.itemsForOutputType(PT_TEXTURE).items.empty()) << c.path;
    }
    ItemRegistry local;
    testsupport::LogCapture log;
    // These calls go through registerItemCreator, which makes its own checks for the function and
    // the path. A null path is treated like an empty one.
    local.registerItemCreator("|A|B", PT_TEXTURE, 1, nullptr);
    local.registerItemCreator("", PT_TEXTURE, 1, createByFunction);
    local.registerItemCreator(nullptr, PT_TEXTURE, 1, createByFunction);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Tried to register NULL as item creator",
                                                     "Tried to register item creator without category",
                                                     "Tried to register item creator without category"}));
    EXPECT_TRUE(local.creators().empty());
}

TEST(ItemRegistryTest, DuplicatePathKeepsItsIndexOnly) {
    ItemRegistry local;
    local.registerItemCreator("|A|B", PT_TEXTURE, 1, createByFunction);
    testsupport::LogCapture log;
    local.registerItemCreator("|A|B", PT_MATERIAL, 2, createByFunction);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Duplicate category path found"});
    // The second entry is still appended, so indexes already handed out stay valid. It is missing
    // from both the tree and the output type list.
    ASSERT_EQ(local.creators().size(), 2u);
    EXPECT_EQ(local.creators()[1].name, "B");
    EXPECT_EQ(local.rootCategory().subCategories.at("A").items.at("B").creatorIndex, 0u);
    EXPECT_TRUE(local.itemsForOutputType(PT_MATERIAL).items.empty());
    // Two paths with one name and output type: the later one holds the output-type list.
    local.registerItemCreator("|C|B", PT_TEXTURE, 3, createByFunction);
    // The entries so far have the indexes 0, 1 and 2. Unlike the tree, where the first one stays,
    // this list is keyed by name alone and the last one wins.
    EXPECT_EQ(local.itemsForOutputType(PT_TEXTURE).items.at("B").creatorIndex, 2u);
    // A trailing '|' gives an empty name.
    local.registerItemCreator("|D|", PT_TEXTURE, 3, createByFunction);
    EXPECT_EQ(local.creators().back().name, "");
    EXPECT_EQ(local.rootCategory().subCategories.at("D").items.count(""), 1u);
}

TEST(ItemRegistryTest, GroupIsCreatableButInNoMenu) {
    const ItemRegistry& registry = ItemRegistry::instance();
    EXPECT_EQ(registry.nodeCreatorName(NT_GEO_GROUP), "Group");
    EXPECT_TRUE(registry.canCreateNode(NT_GEO_GROUP));
    // The group's own path does not begin with a '|', so it gets a creator entry but no place in
    // the tree.
    EXPECT_EQ(registry.rootCategory().items.count("Group"), 0u);
    const uint32_t own = indexOf(registry, "Group", &groupInfo);
    ASSERT_NE(own, UINT32_MAX);
    const auto& geometry = registry.itemsForOutputType(PT_GEOMETRY).items;
    ASSERT_EQ(geometry.count("Group"), 1u);
    EXPECT_NE(geometry.at("Group").creatorIndex, own);  // the menu shows the registration, not the type
    EXPECT_EQ(registry.rootCategory().subCategories.at("Geometry").items.at("Group").iconId, 36);
    std::vector<NodeGraphType> graphs;
    std::vector<NodeType> nodes;
    registry.compatibleTypes(PT_GEOMETRY, graphs, nodes);
    // The group type itself is missing from the geometry list, and the entry shown in its place is
    // a function, so no node type is left to report.
    EXPECT_TRUE(nodes.empty());  // function entries are skipped

    // Node and graph entries go through the owner's create operations, at level 3 or 4 with notify.
    RecordingOwner owner;
    // The result is whatever the owner's createNode answers, null for this recording owner. It
    // does not signal a failure here.
    EXPECT_EQ(registry.createItem(own, true, &owner, "My group", true, {1.5f, -2.0f}), nullptr);
    registry.createItem(indexOf(registry, "Node graph", &standardGraph), false, &owner, "N", false, {0, 0});
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0].kind, "node");
    EXPECT_EQ(owner.calls[0].type, static_cast<uint32_t>(NT_GEO_GROUP));
    // The second argument was true, giving level 4. The graph below is created with false and gets
    // 3.
    EXPECT_EQ(owner.calls[0].level, 4);
    EXPECT_EQ(owner.calls[0].name, "My group");
    EXPECT_TRUE(owner.calls[0].recordUndo);
    // createItem has no such argument. Nodes created through the registry get their pins
    // configured in any case.
    EXPECT_TRUE(owner.calls[0].configurePins);
    EXPECT_EQ(owner.calls[0].position, (Vec2<float>{1.5f, -2.0f}));
    EXPECT_EQ(owner.calls[1].kind, "graph");
    EXPECT_EQ(owner.calls[1].type, static_cast<uint32_t>(GT_STANDARD));
    EXPECT_EQ(owner.calls[1].level, 3);

    // Function entries call their function.
    lastCall = {};
    EXPECT_EQ(registry.createItem(geometry.at("Group").creatorIndex, true, &owner, "G", false, {0, 0}), token());
    EXPECT_EQ(lastCall.kind, 3);
    EXPECT_EQ(lastCall.owner, &owner);
    EXPECT_TRUE(lastCall.notify);
}

TEST(ItemRegistryTest, LinkersAreInTheTreeButNotInTheOutputTypeList) {
    const ItemRegistry& registry = ItemRegistry::instance();
    EXPECT_EQ(registry.rootCategory().subCategories.at("Linkers").items.count("Texture input"), 1u);
    // Linkers can be browsed but are not offered as producers of their output type, which also
    // keeps them out of compatibleTypes below.
    EXPECT_EQ(registry.itemsForOutputType(PT_TEXTURE).items.count("Texture input"), 0u);
    std::vector<NodeGraphType> graphs;
    std::vector<NodeType> nodes;
    registry.compatibleTypes(PT_TEXTURE, graphs, nodes);
    // Other fixtures of the test program register texture types too.
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), NT_TEX_FLOAT), nodes.end());
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), NT_IN_TEXTURE), nodes.end());
    EXPECT_EQ(graphs, std::vector<NodeGraphType>{GT_SCRIPTED});
}

TEST(ItemRegistryTest, InternalTypesCannotBeCreated) {
    const ItemRegistry& registry = ItemRegistry::instance();
    // An internal type is still found by its type, so its description can be used even though the
    // registry will not create it.
    EXPECT_EQ(registry.nodeInfo(NT_CAM_BAKING), &internalInfo);
    EXPECT_FALSE(registry.canCreateNode(NT_CAM_BAKING));
    EXPECT_EQ(registry.nodeCreatorName(NT_CAM_BAKING), "");
    EXPECT_EQ(registry.rootCategory().subCategories.count("Cameras"), 0u);
    EXPECT_EQ(indexOf(registry, "Baking camera", &internalInfo), UINT32_MAX);
    std::vector<NodeType> nodes;
    registry.creatableNodeTypes(nodes);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), NT_CAM_BAKING), 0);
    // Being creatable depends on having a creator entry, not on a place in the menu, so the group
    // is listed.
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), NT_GEO_GROUP), 1);
    // This type has no registered description at all, which gives the same answer as an internal
    // one.
    EXPECT_FALSE(registry.canCreateNode(NT_TEX_NOISE));
    std::vector<NodeGraphType> graphs;
    registry.creatableGraphTypes(graphs);
    // Sorted first, so the test does not depend on the order in which the types are returned.
    std::sort(graphs.begin(), graphs.end());
    EXPECT_EQ(graphs, (std::vector<NodeGraphType>{GT_STANDARD, GT_SCRIPTED}));
    EXPECT_TRUE(registry.canCreateGraph(GT_SCRIPTED));
    EXPECT_FALSE(registry.canCreateGraph(GT_RENDER_JOB));
}

// The browsable type lists leave internal descriptions out and come in ascending type order; a category is the
// whole path of the creator entry, empty for a type without one.
TEST(ItemRegistryTest, TypeListsAndCategories) {
    const ItemRegistry& registry = ItemRegistry::instance();
    std::vector<NodeType> nodes{NT_UNKNOWN};
    registry.nodeTypes(nodes);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.front(), NT_UNKNOWN);  // appended, not replaced
    // The first element was put in by the test, so the order is checked from the second on.
    EXPECT_TRUE(std::is_sorted(nodes.begin() + 1, nodes.end()));
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), NT_TEX_FLOAT), 1);
    // Unlike the output type list, this one includes linkers.
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), NT_IN_TEXTURE), 1);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), NT_CAM_BAKING), 0);
    std::vector<NodeGraphType> graphs;
    registry.graphTypes(graphs);
    EXPECT_TRUE(std::is_sorted(graphs.begin(), graphs.end()));
    EXPECT_EQ(std::count(graphs.begin(), graphs.end(), GT_SCRIPTED), 1);

    EXPECT_EQ(registry.nodeCategory(NT_TEX_FLOAT), "|Textures|Float texture");
    EXPECT_EQ(registry.nodeCategory(NT_CAM_BAKING), "");
    // An unregistered type and an internal one both give an empty category, so the text alone
    // cannot tell them apart.
    EXPECT_EQ(registry.nodeCategory(NT_TEX_NOISE), "");
    EXPECT_EQ(registry.graphCategory(GT_SCRIPTED), "|Scripted graph");
    EXPECT_EQ(registry.graphCategory(GT_RENDER_JOB), "");
}

TEST(ItemRegistryTest, CreateItemErrors) {
    const ItemRegistry& registry = ItemRegistry::instance();
    // The number of entries is the first index past the end, the tightest case for the range
    // check.
    const auto count = static_cast<uint32_t>(registry.creators().size());
    testsupport::LogCapture log;
    lastCall = {};
    RecordingOwner owner;
    EXPECT_EQ(registry.createItem(count, false, &owner, "x", false, {0, 0}), nullptr);
    // Index 0 is valid, so the missing owner is the only reason for the refusal.
    EXPECT_EQ(registry.createItem(0, false, nullptr, "x", false, {0, 0}), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Unknown creator index " + std::to_string(count),
                                                     "Can't create node item for null owner"}));
    // Neither a creator nor the owner was reached: both checks come before anything is created.
    EXPECT_EQ(lastCall.kind, 0);
    EXPECT_TRUE(owner.calls.empty());
}

// The raw string begins with the line break right after the bracket, and that break is part of the
// expected text, as are all blank lines and spaces. Version ranges are printed with the last valid
// version, so an end of 3040000 appears as 3039999.
const char* const kGoldenDump = R"DUMP(

 NODE GRAPHS
=============

GT_SCRIPTED (5)

  Output type:  PT_TEXTURE (5)
  Category:     "|Scripted graph"
  Default name: "Scripted graph"
  Inspectable:  no

  Attributes:

    A_SCRIPT ("script")
      Type:          AT_STRING (10)
      Description:   The script
      Default value: "print("hi")"

GT_STANDARD (1)

  Output type:  PT_UNKNOWN (0)
  Category:     "|Node graph"
  Default name: "Node graph"
  Inspectable:  yes


 NODES
=======

NT_GEO_GROUP (3)

  Output type:        PT_GEOMETRY (12)
  Category:           "Group"
  Default name:       "Group"
  Init with pin def.: no

NT_TEX_FLOAT (31)

  Output type:        PT_TEXTURE (5)
  Category:           "|Textures|Float texture"
  Default name:       "Float texture"
  Init with pin def.: yes

  Attributes:

    A_VALUE ("value")
      Type:          AT_FLOAT (6)
      Description:   The value
      Default value: 0.500000

    A_ALLOW_STATISTICS_COLLECTION ("allowStatisticsCollection")
      Type:          AT_BOOL (1)
      Description:   Old switch
      Default value: true
      Version:     1000000 .. 3039999

    A_ASPECT_RATIO ("aspectRatio")
      Type:          AT_INT[] (2)
      Description:   Ratios

    A_BACKGROUND_IMAGE_PATH ("backgroundImagePath")
      Type:          AT_STRING (10)
      Description:   Background
      Default value: "sky.png"

  Pins:

    P_AMOUNT ("amount")
      Type:        PT_FLOAT (2)
      Description: How much
      Label:       "Amount"

    P_BUMP ("bump")
      Type:        PT_TEXTURE (5)
      Description: Old bump
      Label:       "Bump"
      Version:     2000000 .. 3039999


 LINKER NODES
==============

NT_IN_TEXTURE (20005)

  Output type:        PT_TEXTURE (5)
  Category:           "|Linkers|Texture input"
  Default name:       "Texture input"
  Linker:             input
  Init with pin def.: no

  Pins:

    P_INPUT ("input")
      Type:        PT_TEXTURE (5)
      Description: The linked texture
      Label:       "Input"
)DUMP";

TEST(ItemRegistryTest, DumpMatchesTheGoldenText) {
    ItemRegistry local;
    // The order of registration differs from the order in the text. The dump puts GT_SCRIPTED (5)
    // before GT_STANDARD (1), so it does not follow the type numbers, and it moves the linker into
    // a section of its own at the end.
    local.registerNodeInfo(linkerInfo);
    local.registerNodeInfo(textureInfo);
    local.registerGraphInfo(standardGraph);
    local.registerNodeInfo(groupInfo);
    local.registerGraphInfo(scriptedGraphInfo);
    // The old content has to be replaced. If the dump were appended, the comparison would fail at
    // the first character.
    std::string text = "stale";
    local.dumpToString(text);
    EXPECT_EQ(text, kGoldenDump);

    testsupport::LogCapture log;
    local.dumpToLog();
    std::string joined;
    // The log receives the dump line by line without the breaks. Adding one after each line must
    // give the same text, so blank lines have to be logged too.
    for (const std::string& line : log.lines()) joined += line + "\n";
    EXPECT_EQ(joined, kGoldenDump);
}

}  // namespace

}  // namespace Veltra
