// The module veltra.nodegraph: creating graphs and root graphs, listing, searching, copying, grouping and
// laying out their items, importing scenes into root graphs, deleting items and rebuilding the linker lists.
// The attribute and animator functions are the node module's, shared for any item.
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "LuaItemFunctions.h"
#include "LuaModuleArguments.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaItemRecords.h"
#include "lua/modules/LuaLinkerLists.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaModuleFunctions.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra {

namespace nodegraphmodule {
namespace {

template <typename Array>
void pushArray(lua_State* state, const Array& items) {
    pushLuaValueArray(state, LuaValueArray(items));
}

const ApiItem* const* orNullList(const std::vector<const ApiItem*>& items) {
    return items.empty() ? nullptr : items.data();
}

ApiRootNodeGraph* checkRootGraph(lua_State* state, int argument) {
    ApiNodeGraph* graph = checkNodeGraph(state, argument);
    ApiRootNodeGraph* root = graph->hasOwner() ? nullptr : graph->rootGraph();
    if (root == nullptr) luaL_error(state, "graph isn't a root graph");
    return root;
}

bool hasScriptedInputs(const ApiNodeGraph* graph) {
    return graph->type() == GT_SCRIPTED || graph->type() == GT_RENDER_JOB;
}

// The optional range argument; absent or nil gives the default.
Vec2<int> rangeArgument(lua_State* state, int argument, Vec2<int> absent) {
    return lua_isnoneornil(state, argument) ? absent : checkInt2(state, argument);
}

// ---- creation, properties and lifetime

int create(lua_State* state) {
    LuaNodeItemProperties record;
    readProperties(state, 1, record);
    auto type = static_cast<NodeGraphType>(record.property("type").value().toInt());
    if (type == 0) type = GT_STANDARD;
    LuaEnvironment* environment = luaEnvironment(state);
    if (environment == nullptr) luaL_error(state, "no script environment");
    ApiNodeGraph* graphOwner = record.property("graphOwner").value().toNodeGraph();
    ApiNode* pinOwner = record.property("pinOwnerNode").value().toNode();
    ApiItem* made = nullptr;
    if (graphOwner != nullptr) {
        made = environment->createGraph(type, graphOwner);
    } else if (pinOwner == nullptr) {
        made = environment->createGraph(type, environment->parentGraph());
    } else {
        uint32_t pinIndex = static_cast<uint32_t>(record.property("pinOwnerIx").value().toInt() - 1);
        const auto id = static_cast<PinId>(record.property("pinOwnerId").value().toInt());
        const char* name = record.property("pinOwnerName").value().toString();
        const bool byName = name != nullptr && pinOwner->hasPin(name);
        if (!pinOwner->hasPinIx(pinIndex) && !pinOwner->hasPin(id) && !byName)
            luaL_error(state, "No valid pin index, ID or name given to create node in pin");
        pinOwner->findPin(id, pinIndex);
        if (byName) pinOwner->findPin(name, pinIndex);
        made = environment->createGraphInPin(type, pinOwner, pinIndex);
    }
    ApiNodeGraph* graph = made->toGraph();
    record.applyTo(graph);
    if (graph->name() == nullptr || *graph->name() == '\0') graph->setName(graph->info()->defaultName);
    pushNodeGraph(state, graph);
    return 1;
}

int createRootGraph(lua_State* state) {
    const char* name = lua_gettop(state) == 0 ? "rootgraph" : luaL_checkstring(state, 1);
    LuaEnvironment* environment = luaEnvironment(state);
    if (environment == nullptr) luaL_error(state, "no script environment");
    ApiRootNodeGraph* root = environment->createRootGraph();
    root->setName(name);
    pushNodeGraph(state, root);
    return 1;
}

int destroy(lua_State* state) {
    checkNodeGraph(state, 1)->destroy();
    return 0;
}

int equals(lua_State* state) {
    const ApiNodeGraph* first = checkNodeGraph(state, 1);
    const ApiNodeGraph* second = checkNodeGraph(state, 2);
    lua_pushboolean(state, first == second ? 1 : 0);
    return 1;
}

int updateProperties(lua_State* state) {
    checkNodeGraph(state, 1);
    return itemfunctions::updateProperties(state);
}

int getProperties(lua_State* state) {
    checkNodeGraph(state, 1);
    return itemfunctions::getProperties(state);
}

int getNodeGraphInfo(lua_State* state) {
    pushProperties(state, LuaNodeGraphInfoProperties(checkNodeGraph(state, 1)->type()));
    return 1;
}

// ---- items and search

int getOwnedItems(lua_State* state) {
    ApiItemArray items;
    checkNodeGraph(state, 1)->getOwnedItems(items);
    pushArray(state, items);
    return 1;
}

int getInputNodes(lua_State* state) {
    ApiNodeArray nodes;
    checkNodeGraph(state, 1)->getInputNodes(nodes);
    pushArray(state, nodes);
    return 1;
}

int getOutputNodes(lua_State* state) {
    ApiNodeArray nodes;
    checkNodeGraph(state, 1)->getOutputNodes(nodes);
    pushArray(state, nodes);
    return 1;
}

int findNodes(lua_State* state) {
    const ApiNodeGraph* graph = checkNodeGraph(state, 1);
    const auto type = static_cast<NodeType>(luaL_checkinteger(state, 2));
    ApiNodeArray nodes;
    graph->findNodes(type, nodes, optionalFlag(state, 3, false));
    pushArray(state, nodes);
    return 1;
}

int findFirstNode(lua_State* state) {
    const ApiNodeGraph* graph = checkNodeGraph(state, 1);
    pushNode(state, graph->findFirstNode(static_cast<NodeType>(luaL_checkinteger(state, 2))));
    return 1;
}

int findFirstOutputNode(lua_State* state) {
    const ApiNodeGraph* graph = checkNodeGraph(state, 1);
    pushNode(state, graph->findFirstOutputNode(static_cast<NodePinType>(luaL_checkinteger(state, 2))));
    return 1;
}

int findItemsByName(lua_State* state) {
    const ApiNodeGraph* graph = checkNodeGraph(state, 1);
    const char* name = luaL_checkstring(state, 2);
    ApiItemArray items;
    graph->findItemsByName(name, items, optionalFlag(state, 3, false));
    pushArray(state, items);
    return 1;
}

// ---- copying, grouping and unfolding

int copyFromGraph(lua_State* state) {
    ApiNodeGraph* destination = checkNodeGraph(state, 1);
    const ApiNodeGraph* source = checkNodeGraph(state, 2);
    std::vector<const ApiItem*> originals;
    if (lua_gettop(state) >= 3 && !readItems(state, 3, originals))
        luaL_error(state, "failed to get the original items.");
    if (originals.empty()) {
        destination->copyFrom(*source, nullptr, 0, nullptr);
        return 0;
    }
    ApiItemArray copies;
    destination->copyFrom(*source, originals.data(), originals.size(), &copies);
    pushArray(state, copies);
    return 1;
}

int copyFrom(lua_State* state) {
    ApiNodeGraph* destination = checkNodeGraph(state, 1);
    std::vector<const ApiItem*> sources;
    if (!readItems(state, 2, sources)) luaL_error(state, "failed to get the source items.");
    const bool withOriginals = lua_gettop(state) > 2;
    std::vector<const ApiItem*> originals;
    if (withOriginals && !readItems(state, 3, originals)) luaL_error(state, "failed to get the original items.");
    ApiItemArray copies;
    ApiItemArray originalCopies;
    destination->copyFrom(orNullList(sources), sources.size(), &copies, orNullList(originals), originals.size(),
                          &originalCopies);
    pushArray(state, copies);
    if (!withOriginals) return 1;
    pushArray(state, originalCopies);
    return 2;
}

int copyItemTree(lua_State* state) {
    ApiNodeGraph* destination = checkNodeGraph(state, 1);
    const ApiItem* root = checkItem(state, 2);
    ApiItem* copy = destination->copyItemTree(*root);
    if (copy == nullptr) luaL_error(state, "failed to copy item tree");
    pushItem(state, copy);
    return 1;
}

int group(lua_State* state) {
    ApiNodeGraph* owner = checkNodeGraph(state, 1);
    std::vector<const ApiItem*> items;
    if (!readItems(state, 2, items)) luaL_error(state, "failed to fetch the items to group");
    if (items.empty()) luaL_error(state, "expect at least one item to group");
    const bool sendUpdate = optionalFlag(state, 3, true);
    ApiNodeGraph* grouped = owner->groupItems(items.data(), items.size(), sendUpdate);
    if (grouped == nullptr) luaL_error(state, "failed to group items");
    pushNodeGraph(state, grouped);
    return 1;
}

int ungroup(lua_State* state) {
    ApiNodeGraph* graph = checkNodeGraph(state, 1);
    const bool sendUpdate = optionalFlag(state, 2, true);
    if (graph->graphOwner() == nullptr) luaL_error(state, "cannot ungroup root nodegraphs");
    ApiItemArray items;
    graph->ungroup(sendUpdate, &items);
    pushArray(state, items);
    return 1;
}

int unfold(lua_State* state) {
    ApiNodeGraph* graph = checkNodeGraph(state, 1);
    graph->unfold(optionalFlag(state, 2, false));
    return 0;
}

// ---- root graphs and import

int getAnimationTimeSpan(lua_State* state) {
    pushFloat2(state, checkRootGraph(state, 1)->animationTimeSpan());
    return 1;
}

int updateTime(lua_State* state) {
    ApiRootNodeGraph* root = checkRootGraph(state, 1);
    const auto time = static_cast<float>(luaL_checknumber(state, 2));
    root->updateTime(time, optionalFlag(state, 3, true));
    return 0;
}

int importFromFile(lua_State* state) {
    ApiRootNodeGraph* root = checkRootGraph(state, 1);
    const char* path = luaL_checkstring(state, 2);
    uint32_t version = 0;
    if (!root->import(path, version, nullptr, nullptr)) luaL_error(state, "failed to import \"%s\"", path);
    lua_pushinteger(state, static_cast<lua_Integer>(version));
    return 1;
}

int importFromString(lua_State* state) {
    ApiRootNodeGraph* root = checkRootGraph(state, 1);
    const char* text = luaL_checkstring(state, 2);
    const char* baseDirectory = luaL_checkstring(state, 3);
    uint32_t version = 0;
    if (!root->import(text, std::strlen(text), baseDirectory, version, nullptr, nullptr))
        luaL_error(state, "failed to import string");
    lua_pushinteger(state, static_cast<lua_Integer>(version));
    return 1;
}

// ---- deleting and linkers

// The graph's items with the ids they have now: an entry of an earlier snapshot is still that item only
// when its address is here with the same id.
std::set<std::pair<const ApiItem*, uint32_t>> ownedNow(const ApiNodeGraph* graph) {
    ApiItemArray items;
    graph->getOwnedItems(items);
    std::set<std::pair<const ApiItem*, uint32_t>> owned;
    for (size_t k = 0; k < items.size(); ++k)
        if (items.get(k) != nullptr) owned.emplace(items.get(k), LuaEnvironment::itemId(items.get(k)));
    return owned;
}

int deleteOwnedItems(lua_State* state) {
    ApiNodeGraph* graph = checkNodeGraph(state, 1);
    const bool filtered = lua_isfunction(state, 2);
    std::vector<std::pair<ApiItem*, uint32_t>> snapshot;
    {
        ApiItemArray items;
        graph->getOwnedItems(items);
        for (size_t k = 0; k < items.size(); ++k)
            if (items.get(k) != nullptr) snapshot.emplace_back(items.get(k), LuaEnvironment::itemId(items.get(k)));
    }
    for (const auto& [item, id] : snapshot) {
        // An earlier filter call or deletion may have removed this item.
        if (ownedNow(graph).count({item, id}) == 0) continue;
        if (filtered) {
            lua_pushvalue(state, 2);
            pushItem(state, item);
            if (lua_pcall(state, 1, 1, 0) != 0) lua_error(state);
            const bool remove = lua_toboolean(state, -1) != 0;
            lua_pop(state, 1);
            if (!remove || ownedNow(graph).count({item, id}) == 0) continue;
        }
        item->destroy();
    }
    return 0;
}

int setInputLinkers(lua_State* state) {
    ApiNodeGraph* graph = checkNodeGraph(state, 1);
    const Vec2<int> range = rangeArgument(state, 3, kAllLinkers);
    if (hasScriptedInputs(graph))
        rearrangeInputLinkers(state, graph, range);
    else
        updateInputLinkers(state, graph, true, range);
    return 1;
}

int setOutputLinkers(lua_State* state) {
    ApiNodeGraph* graph = checkNodeGraph(state, 1);
    updateInputLinkers(state, graph, false, rangeArgument(state, 3, kAllLinkers));
    return 1;
}

int insertInputLinkers(lua_State* state) {
    ApiNodeGraph* graph = checkNodeGraph(state, 1);
    int position = INT_MAX;
    if (!lua_isnoneornil(state, 3)) {
        const lua_Number number = luaL_checknumber(state, 3);
        position = number >= INT_MAX ? INT_MAX : number <= INT_MIN + 1 ? INT_MIN + 1 : static_cast<int>(number);
    }
    if (!hasScriptedInputs(graph)) {
        lua_newtable(state);
        return 1;
    }
    rearrangeInputLinkers(state, graph, {position, position - 1});
    return 1;
}

int removeInputLinkers(lua_State* state) {
    ApiNodeGraph* graph = checkNodeGraph(state, 1);
    const Vec2<int> range = rangeArgument(state, 2, {0, 0});
    if (hasScriptedInputs(graph)) removeScriptedInputLinkers(state, range, graph);
    return 0;
}

namespace items = itemfunctions;

const LuaModuleFunction kNodeGraphFunctions[] = {
    {"create", &create},
    {"createRootGraph", &createRootGraph},
    {"destroy", &destroy},
    {"__eq", &equals},
    {"updateProperties", &updateProperties},
    {"__index", &items::index},
    {"__newindex", &items::newIndex},
    {"getProperties", &getProperties},
    {"getNodeGraphInfo", &getNodeGraphInfo},
    {"getOwnedItems", &getOwnedItems},
    {"getInputNodes", &getInputNodes},
    {"getOutputNodes", &getOutputNodes},
    {"findNodes", &findNodes},
    {"findFirstNode", &findFirstNode},
    {"findFirstOutputNode", &findFirstOutputNode},
    {"findItemsByName", &findItemsByName},
    {"copyFromGraph", &copyFromGraph},
    {"copyFrom", &copyFrom},
    {"copyItemTree", &copyItemTree},
    {"group", &group},
    {"ungroup", &ungroup},
    {"unfold", &unfold},
    {"getAnimationTimeSpan", &getAnimationTimeSpan},
    {"updateTime", &updateTime},
    {"importFromFile", &importFromFile},
    {"importFromString", &importFromString},
    {"deleteUnconnectedItems", &items::deleteUnconnectedItems},
    {"deleteOwnedItems", &deleteOwnedItems},
    {"setInputLinkers", &setInputLinkers},
    {"setOutputLinkers", &setOutputLinkers},
    {"insertInputLinkers", &insertInputLinkers},
    {"removeInputLinkers", &removeInputLinkers},
    {"getAttributeCount", &items::getAttributeCount},
    {"getAttributeInfo", &items::getAttributeInfo},
    {"getAttributeInfoIx", &items::getAttributeInfoIx},
    {"copyAttributeFrom", &items::copyAttributeFrom},
    {"clearAttribute", &items::clearAttribute},
    {"clearAttributeIx", &items::clearAttributeIx},
    {"setAttribute", &items::setAttribute},
    {"setAttributeIx", &items::setAttributeIx},
    {"setRawArrayAttribute", &items::setRawArrayAttribute},
    {"setRawArrayAttributeIx", &items::setRawArrayAttributeIx},
    {"getAttribute", &items::getAttribute},
    {"getAttributeIx", &items::getAttributeIx},
    {"getRawArrayAttribute", &items::getRawArrayAttribute},
    {"getRawArrayAttributeIx", &items::getRawArrayAttributeIx},
    {"getAnimator", &items::getAnimator},
    {"getAnimatorIx", &items::getAnimatorIx},
    {"setAnimator", &items::setAnimator},
    {"setAnimatorIx", &items::setAnimatorIx},
    {"setArrayAnimator", &items::setArrayAnimator},
    {"setArrayAnimatorIx", &items::setArrayAnimatorIx},
    {"clearAnimator", &items::clearAnimator},
    {"clearAnimatorIx", &items::clearAnimatorIx},
    {"evaluate", &items::evaluate},
};
static_assert(std::size(kNodeGraphFunctions) == 55);

}  // namespace
}  // namespace nodegraphmodule

std::span<const LuaModuleFunction> nodeGraphModuleFunctions() { return nodegraphmodule::kNodeGraphFunctions; }

}  // namespace Veltra
