// The category tree and flat item list that the built-in node and graph types build in the registry, and
// the registry's answers for the graph types.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/descriptions/GraphTypes.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Walks down one name at a time with find, so a name that is missing gives nullptr. With no names
// at all the starting node itself comes back. The result points into the tree it was given and
// stays owned by it, so callers check it for null and then only read.
const CategoryNode* subCategory(const CategoryNode& node, std::initializer_list<const char*> path) {
    const CategoryNode* at = &node;
    for (const char* name : path) {
        auto it = at->subCategories.find(name);
        if (it == at->subCategories.end()) return nullptr;
        at = &it->second;
    }
    return at;
}

// Whether an item of the name is anywhere in the tree.
bool inTree(const CategoryNode& node, const std::string& name) {
    // Items of this node are tried before the sub-categories. The match is on the exact map key,
    // blanks included, so "Render job" would not find the key " Render job".
    if (node.items.count(name) != 0) return true;
    for (const auto& [sub, child] : node.subCategories)
        if (inTree(child, name)) return true;
    return false;
}

// Whether the entry at the index is anywhere in the tree.
bool indexInTree(const CategoryNode& node, uint32_t index) {
    // Compares creator indices because a name is not unique: the "Group" item under Geometry and
    // the flat-list entry "Group" of NT_GEO_GROUP are different entries, and a search by name
    // would take one for the other.
    for (const auto& [name, item] : node.items)
        if (item.creatorIndex == index) return true;
    for (const auto& [sub, child] : node.subCategories)
        if (indexInTree(child, index)) return true;
    return false;
}

// The flat list position of a node type's own entry, or -1.
int entryOf(NodeType type) {
    const auto& creators = ItemRegistry::instance().creators();
    // Entries without a node description have a null nodeInfo, so that test must come before the
    // type is read. The first match wins.
    for (size_t i = 0; i < creators.size(); ++i)
        if (creators[i].nodeInfo != nullptr && creators[i].nodeInfo->type == type) return static_cast<int>(i);
    return -1;
}

// Exact-name search over the flat list, which also holds entries that the tree does not show. That
// is why the tests ask both.
bool inFlatList(const std::string& name) {
    for (const CreatorEntry& entry : ItemRegistry::instance().creators())
        if (entry.name == name) return true;
    return false;
}

// Returned by reference, so pointers from subCategory and iterators into items refer to the
// registry's own tree and not to a temporary copy.
const CategoryNode& tree() { return ItemRegistry::instance().rootCategory(); }

TEST(CategoryTreeTest, PathsNestIntoSubCategories) {
    const CategoryNode* generators = subCategory(tree(), {"Textures", "Generators"});
    ASSERT_NE(generators, nullptr);
    EXPECT_EQ(generators->items.count("Checks"), 1u);
    EXPECT_EQ(tree().items.count("Render target"), 1u);
    const CategoryNode* inputs = subCategory(tree(), {"Input"});
    ASSERT_NE(inputs, nullptr);
    // Counts only the items directly under Input, not those of nested categories. A node type
    // added to or removed from that category changes this number.
    EXPECT_EQ(inputs->items.size(), 26u);
}

TEST(CategoryTreeTest, PlainCategoriesAreOnlyInTheFlatList) {
    const struct {
        NodeType type;
        const char* name;
    } cases[] = {{NT_GEO_GROUP, "Group"},         {_NT_FLOAT2, "Float2 value"},
                 {_NT_FLOAT3, "Float3 value"},    {_NT_INT2, "Int2 value"},
                 {NT_NUB_VERSION, "NUB Version"}, {NT_PROJECT_SETTINGS, "Project settings"},
                 {NT_SPLIT_PANE, "Split pane"},   {NT_WORK_PANE, "Work pane"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The position doubles as the creator index used in the tree. The assertion after it has
        // to stop a -1, which the cast to size_t would turn into a huge index.
        const int entry = entryOf(c.type);
        ASSERT_GE(entry, 0);
        EXPECT_EQ(ItemRegistry::instance().creators()[static_cast<size_t>(entry)].name, c.name);
        // Asks by index and not by name: "Group" does appear in the tree, under Geometry, but with
        // another creator index.
        EXPECT_FALSE(indexInTree(tree(), static_cast<uint32_t>(entry)));
    }
}

TEST(CategoryTreeTest, InternalTypesAreNowhere) {
    for (NodeType type :
         {NT_LOCAL_APP_PREFS, NT_IMPORT_ALEMBIC_PREFS, NT_IMPORT_OBJ_PREFS, NT_IMPORT_VDB_PREFS, NT_KERN_MATPREVIEW}) {
        SCOPED_TRACE(type);
        // Internal types still have a description in the registry; what they lack is a way to be
        // created. The description must be there, since its defaultName is used for the flat-list
        // check below.
        const NodeInfo* info = ItemRegistry::instance().nodeInfo(type);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(ItemRegistry::instance().nodeCreatorName(type), "");
        EXPECT_FALSE(ItemRegistry::instance().canCreateNode(type));
        EXPECT_FALSE(inFlatList(info->defaultName));
    }
    // The loop only searches the flat list, so the tree is checked here by a literal name.
    EXPECT_FALSE(inTree(tree(), "Material preview kernel"));
    EXPECT_FALSE(inFlatList("Scripted input"));
}

TEST(CategoryTreeTest, GraphTypesHaveTheirEntries) {
    const CategoryNode* geometry = subCategory(tree(), {"Geometry"});
    const CategoryNode* other = subCategory(tree(), {"Other"});
    const CategoryNode* renderJob = subCategory(tree(), {"Render job"});
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(renderJob, nullptr);
    EXPECT_EQ(geometry->items.count("Scene"), 1u);
    EXPECT_EQ(other->items.count("Scripted graph"), 1u);
    // The graph type sorts first (its name starts with a blank), then the three job templates.
    ASSERT_EQ(renderJob->items.size(), 4u);
    EXPECT_EQ(renderJob->items.begin()->first, " Render job");
    for (const char* name : {"Batch render job", "Daylight anim render job", "Turntable anim render job"})
        EXPECT_EQ(renderJob->items.count(name), 1u) << name;
    for (const char* name : {"Application settings", "Preview settings", "Storage", "Root", "Scripted input"})
        EXPECT_FALSE(inTree(tree(), name)) << name;
}

TEST(CategoryTreeTest, RegistryAnswersForGraphTypes) {
    const ItemRegistry& registry = ItemRegistry::instance();
    // Compares addresses: the registry has to hand out the very object that the description
    // function returns, not an equal copy.
    EXPECT_EQ(registry.graphInfo(GT_SCRIPTED), &scriptedGraphInfo());
    EXPECT_EQ(registry.graphInfo(GT_RENDER_JOB), &renderJobGraphInfo());
    EXPECT_EQ(registry.graphInfo(GT_SCRIPT_STORAGE), &scriptStorageGraphInfo());
    EXPECT_EQ(registry.graphInfo(GT_GEOMETRYARCHIVE), &geometryArchiveGraphInfo());
    // The two settings graph types do have description functions, used in the next test, yet the
    // registry answers nullptr for them. Code that calls graphInfo must therefore handle null.
    EXPECT_EQ(registry.graphInfo(GT_APP_SETTINGS), nullptr);
    EXPECT_EQ(registry.graphInfo(GT_PROJECT_SETTINGS), nullptr);
    ASSERT_NE(registry.graphInfo(GT_STANDARD), nullptr);
    EXPECT_STREQ(registry.graphInfo(GT_STANDARD)->defaultName, "Node graph");
    EXPECT_STREQ(rootGraphInfo().defaultName, "Root");
    EXPECT_STREQ(previewSettingsGraphInfo().defaultName, "Preview settings");
}

TEST(CategoryTreeTest, GraphDescriptionsHaveTheirFlags) {
    struct Case {
        // Held by reference, so the checks read the description objects themselves.
        const NodeGraphInfo& info;
        bool inspectable;
        bool internal;
        uint32_t attributes;
    };
    const Case cases[] = {
        {appSettingsGraphInfo(), true, true, 0},     {geometryArchiveGraphInfo(), false, false, 26},
        {previewSettingsGraphInfo(), true, true, 0}, {scriptedGraphInfo(), false, false, 9},
        {projectSettingsGraphInfo(), true, true, 0}, {scriptStorageGraphInfo(), true, true, 0},
        {renderJobGraphInfo(), false, false, 15},    {rootGraphInfo(), true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.defaultName);
        EXPECT_EQ(c.info.isInspectable, c.inspectable);
        EXPECT_EQ(c.info.isInternal, c.internal);
        // The expected number is the size of the attribute set, so adding an attribute to a graph
        // type means updating its row above.
        EXPECT_EQ(c.info.attributeInfos.count(), c.attributes);
        EXPECT_EQ(c.info.colour, 0xFF8B2323u);
    }
}

// Creating an item needs an owner, so this test takes a scene root from the fixture, unlike the
// registry-only tests above.
class GroupEntryTest : public SceneTest {};

TEST_F(GroupEntryTest, TheGroupMenuEntryCreatesAGeometryGroup) {
    const CategoryNode* geometry = subCategory(tree(), {"Geometry"});
    ASSERT_NE(geometry, nullptr);
    auto it = geometry->items.find("Group");
    ASSERT_NE(it, geometry->items.end());
    EXPECT_EQ(it->second.iconId, 36);
    // The tree item carries no creator of its own, only creatorIndex, the position in the flat
    // list. createItem takes that index, which is the path from a menu entry to a new node.
    NodeItem* item =
        ItemRegistry::instance().createItem(it->second.creatorIndex, false, root.asOwner(), "", false, {0, 0});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isNode());
    EXPECT_EQ(item->asNode().type(), NT_GEO_GROUP);
    // The created node is called "Geometry group" although its menu entry is "Group": the entry's
    // name is not handed on to the item.
    EXPECT_EQ(item->name(), "Geometry group");
}

}  // namespace
}  // namespace nodetypes_test
