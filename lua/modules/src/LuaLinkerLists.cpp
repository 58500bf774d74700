// Linker lists from Lua: a graph's input or output linkers matched to a list of descriptions by label and
// type, made, kept, destroyed and laid out in order; for scripted and render-job graphs also the scripted
// descriptions of their input pins.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ApiHandles.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/modules/LuaLinkerLists.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/graphs/ScriptedPinInfo.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

namespace {

// Descriptions from the Lua list at stack index 2 are matched with a snapshot of the graph's
// linkers, which are then reused, created or destroyed and set out in a row by index.
// updateInputLinkers does this for either side and returns the 1-based range it filled.
// rearrangeInputLinkers walks that range over the same list again to hand the pin descriptions to
// the scripted graph. It and removeScriptedInputLinkers first check that the graph may be edited,
// and sync the input pins only after the linkers are in their final state.
constexpr uint32_t kLinkerPinVersion = 3040000;
constexpr float kLinkerSpacing = 100.0f;
constexpr float kInputRow = -100.0f;
constexpr float kOutputRow = 100.0f;
constexpr int kListIndex = 2;

std::vector<ApiNode*> linkersOf(const ApiNodeGraph* graph, bool inputs) {
    ApiNodeArray nodes;
    if (inputs)
        graph->getInputNodes(nodes);
    else
        graph->getOutputNodes(nodes);
    std::vector<ApiNode*> linkers;
    // Null entries are dropped, so the callers can use each pointer without a test.
    for (size_t k = 0; k < nodes.size(); ++k)
        if (nodes.get(k) != nullptr) linkers.push_back(nodes.get(k));
    return linkers;
}

void place(ApiNode* linker, int position, float row) {
    // Position 2, for example, lands at x = 200.
    linker->setPosition({kLinkerSpacing * static_cast<float>(position), row});
}

// The linker's label (the description table is on top): a string, or a number taken as text.
std::string linkerLabel(lua_State* state) {
    lua_getfield(state, -1, "label");
    if (!lua_isstring(state, -1)) luaL_error(state, "Linker node label is required");
    // The text is copied before the pop, since Lua may free a string that is no longer on its
    // stack.
    std::string label = lua_tostring(state, -1);
    lua_pop(state, 1);
    return label;
}

// The pin type of the description on top: "type", else that of the pin "fromNodeType" and "fromPinId" name.
int32_t linkerPinType(lua_State* state) {
    lua_getfield(state, -1, "type");
    // A numeric "type" wins, and the two "from" fields are then not read.
    if (lua_isnumber(state, -1)) {
        const auto type = static_cast<int32_t>(lua_tointeger(state, -1));
        lua_pop(state, 1);
        return type;
    }
    // The description must be on top again, because the next lookup uses index -1.
    lua_pop(state, 1);
    lua_getfield(state, -1, "fromNodeType");
    if (!lua_isnumber(state, -1)) luaL_error(state, "Linker node pin type is required");
    const auto nodeType = static_cast<NodeType>(lua_tointeger(state, -1));
    lua_pop(state, 1);
    const NodeInfo* info = ItemRegistry::instance().nodeInfo(nodeType);
    if (info == nullptr) luaL_error(state, "Invalid node type ID specified");
    lua_getfield(state, -1, "fromPinId");
    if (!lua_isnumber(state, -1))
        luaL_error(state, "%s", kPinReferenceMessage);
    const auto pinId = static_cast<PinId>(lua_tointeger(state, -1));
    lua_pop(state, 1);
    // Pin ids are looked up in the pin set of one fixed version, so the result does not depend on
    // the graph.
    const NodePinInfoSet& pins = info->pinInfos.setForVersion(kLinkerPinVersion);
    const std::optional<uint32_t> position = pins.positionOf(pinId);
    if (!position) luaL_error(state, "Invalid pin ID specified for node type %s", ApiInfo::getNodeTypeName(nodeType));
    return static_cast<int32_t>(pins.info(*position).type);
}

ScriptedGraph& checkEditableScriptedGraph(lua_State* state, ApiNodeGraph* graph) {
    // The cast gives null for other kinds of graph, which get the same message as a scripted graph
    // whose linkers are not editable now.
    auto* scripted = dynamic_cast<ScriptedGraph*>(modelGraph(graph));
    if (scripted == nullptr || !scripted->inputLinkersEditable())
        luaL_error(state, "You can only rearrange the input linkers of a scripted graph in the evaluate function.");
    return *scripted;
}

}  // namespace

std::pair<int, int> updateInputLinkers(lua_State* state, ApiNodeGraph* graph, bool inputs, Vec2<int> range) {
    luaL_checktype(state, kListIndex, LUA_TTABLE);
    lua_newtable(state);
    // Everything pushed later lies above this index, which lets the end of the function cut the
    // stack back to the result table.
    const int result = lua_gettop(state);
    const std::vector<ApiNode*> linkers = linkersOf(graph, inputs);
    const int count = static_cast<int>(linkers.size());
    const int32_t base = inputs ? kInputLinkerBaseType : kOutputLinkerBaseType;
    const float row = inputs ? kInputRow : kOutputRow;
    // The range is 1-based and inclusive. With 5 linkers, {2, 4} gives start 1 and end 4, so
    // indices 1 to 3. An end below the start gives an empty range, and the descriptions are then
    // inserted at start.
    const int start = std::clamp(range.x > 0 ? range.x - 1 : 0, 0, count);
    const int end = std::max(start, std::min(range.y, count));

    // The linkers of the range that descriptions may reuse, by name (a later one of a name wins).
    std::map<std::string, int> byName;
    bool listEnded = false;
    for (int k = 1; start + k - 1 < end; ++k) {
        lua_rawgeti(state, kListIndex, k);
        const int type = lua_type(state, -1);
        lua_pop(state, 1);
        if (type == LUA_TNIL) listEnded = true;
        // A linker is offered for reuse if its list entry is a table or lies past the end of the
        // list. Any other entry stands for the linker at that very place, which must not be given
        // to a description.
        if (type == LUA_TTABLE || listEnded) byName[linkers[start + k - 1]->name()] = start + k - 1;
    }

    for (int i = 0; i < start; ++i) place(linkers[i], i, row);

    std::vector<bool> taken(linkers.size(), false);
    int placed = 0;
    for (int k = 1;; ++k) {
        lua_rawgeti(state, kListIndex, k);
        if (lua_isnil(state, -1)) {
            lua_pop(state, 1);
            break;
        }
        const int index = start + k - 1;
        ApiNode* linker = nullptr;
        if (lua_istable(state, -1)) {
            const std::string label = linkerLabel(state);
            const int32_t linkerType = base + linkerPinType(state);
            const auto found = byName.find(label);
            // Name and type must both match; a linker of the same name but another type is not
            // reused, and a new one is made.
            if (found != byName.end() && !taken[found->second] &&
                static_cast<int32_t>(linkers[found->second]->type()) == linkerType) {
                linker = linkers[found->second];
                taken[found->second] = true;
                // A second description with the same label finds nothing and gets its own linker.
                byName.erase(found);
            } else {
                linker = ApiNode::create(static_cast<NodeType>(linkerType), *graph, false);
                if (linker == nullptr) {
                    // The environment is told first, because luaL_error does not return.
                    if (LuaEnvironment* environment = luaEnvironment(state))
                        environment->raiseError("Invalid node type (%u)", static_cast<unsigned>(linkerType));
                    luaL_error(state, "Invalid node type (%u)", static_cast<unsigned>(linkerType));
                }
                linker->setName(label.c_str());
            }
        } else {
            // An entry that is not a table keeps the existing linker at its place, so there must
            // be one within the range.
            if (index >= end) luaL_error(state, "No existing linker for index %d", index);
            linker = linkers[index];
            taken[index] = true;
        }
        lua_pop(state, 1);
        place(linker, index, row);
        pushNode(state, linker);
        lua_rawseti(state, result, k);
        ++placed;
    }

    // The undescribed linkers of the range go; those after it follow the new ones without a gap.
    int position = start + placed;
    // Destroying waits until the whole list is read, since a later description may still claim any
    // linker offered.
    for (int i = start; i < end; ++i)
        if (!taken[i]) linkers[i]->destroy();
    // With 5 linkers, range {2, 4} and two entries, position starts at 3 and the linker at index 4
    // moves there.
    for (int i = end; i < count; ++i) place(linkers[i], position++, row);
    lua_settop(state, result);
    // In that example the result is {2, 3}. An empty list gives a last value below the first, so a
    // loop over the range does not run.
    return {start + 1, start + placed};
}

void rearrangeInputLinkers(lua_State* state, ApiNodeGraph* graph, Vec2<int> range) {
    ScriptedGraph& scripted = checkEditableScriptedGraph(state, graph);
    const auto [first, last] = updateInputLinkers(state, graph, true, range);
    for (int i = first; i <= last; ++i) {
        // Maps the linker position back to its list entry: with first = 2, linker 2 belongs to
        // entry 1.
        lua_rawgeti(state, kListIndex, i - first + 1);
        // Entries that are not tables carry no pin description, so their linkers keep the one they
        // have.
        if (lua_istable(state, -1)) {
            const RefPtr<ScriptedPinInfo> info = readScriptedPinInfo(state, -1, static_cast<NodePinType>(0));
            if (info->pinInfo != nullptr) {
                scripted.updateInputLinkerAt(static_cast<uint32_t>(i - 1), info);
                const std::vector<Node*>& linkers = scripted.inputLinkers();
                const NodeType defaultType = info->pinInfo->defaultNodeType;
                if (defaultType != 0 && static_cast<size_t>(i - 1) < linkers.size()) {
                    NodePin* input = linkers[i - 1]->pin(P_INPUT);
                    // A default node is made only for a pin with neither an owned item nor a
                    // source, so existing connections stay.
                    if (input != nullptr && input->ownedItem() == nullptr && input->source() == nullptr)
                        input->createNode(defaultType, 0, "", false, true, {0.0f, 0.0f});
                }
            }
        }
        lua_pop(state, 1);
    }
    // Runs once after the loop, so the graph is evaluated with all descriptions in place.
    scripted.syncInputPinsAndEvaluate();
}

void removeScriptedInputLinkers(lua_State* state, Vec2<int> range, ApiNodeGraph* graph) {
    ScriptedGraph& scripted = checkEditableScriptedGraph(state, graph);
    // The snapshot keeps indices stable while linkers are destroyed.
    const std::vector<ApiNode*> linkers = linkersOf(graph, true);
    const int count = static_cast<int>(linkers.size());
    const int first = std::max(range.x - 1, 0);
    const int last = std::min(range.y, count);
    int position = 0;
    for (int i = 0; i < count; ++i) {
        // With 4 linkers and range {2, 3}, indices 1 and 2 are destroyed, and linkers 0 and 3 move
        // to positions 0 and 1.
        if (i >= first && i < last)
            linkers[i]->destroy();
        else
            place(linkers[i], position++, kInputRow);
    }
    // No input pin outlives its linker.
    scripted.syncInputPinsAndEvaluate();
}

}  // namespace Veltra
