// The module veltra.node: creating nodes, their records, pins, connections, attribute values and animators.
// Functions taking a pin or an attribute accept its name or id; their "Ix" twins a 1-based index.
#include <cstdint>
#include <iterator>

#include "LuaItemFunctions.h"
#include "LuaModuleArguments.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaItemRecords.h"
#include "lua/modules/LuaAttributeValues.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaModuleFunctions.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

namespace nodemodule {
namespace {

// The pin index of an Ix argument that is checked against the node's pins.
unsigned checkedPinIndex(lua_State* state, const ApiNode* node, int argument) {
    // The range test comes after the conversion because checkPinIndex works on the converted
    // index. The getters for connected nodes, input nodes and owned items come through here, so
    // their engine calls run after that check.
    const unsigned index = indexArgument(state, argument);
    checkPinIndex(state, node, index);
    return index;
}

// The pin named by a create table: the index, replaced by the static pin of the id, replaced by the pin of
// the name (name before id before index); false when none of them names a pin.
bool creationPin(const ApiNode& node, const LuaNodeItemProperties& record, uint32_t& index) {
    // Scripts count from 1: pinOwnerIx 3 becomes index 2. A value of 0 becomes -1 and wraps to
    // 4294967295 in the cast, so whether the index counts is left to hasPinIx on the next line.
    index = static_cast<uint32_t>(record.property("pinOwnerIx").value().toInt() - 1);
    bool found = node.hasPinIx(index);
    const auto id = static_cast<PinId>(record.property("pinOwnerId").value().toInt());
    // The findPin call stands left of the || so that it runs even when the index already named a
    // pin; swapped, the short circuit would skip it and the id could no longer replace the index.
    // A lookup that fails leaves the earlier success standing.
    if (node.hasPin(id)) found = node.findPin(id, index) || found;
    const char* name = record.property("pinOwnerName").value().toString();
    // Looked up last, so a known name overrides both id and index. With pinOwnerIx 1 and the name
    // of the pin at index 4, the result is 4; with a name the node doesn't have, it stays 0.
    if (name != nullptr && node.hasPin(name)) found = node.findPin(name, index) || found;
    return found;
}

// Takes one table and returns the new node. The table decides the owner: graphOwner wins when both
// owners are given, then pinOwnerNode, and with neither the node goes into the environment's
// parent graph.
int create(lua_State* state) {
    LuaNodeItemProperties record;
    readProperties(state, 1, record);
    const auto type = static_cast<NodeType>(record.property("type").value().toInt());
    // luaL_error does not return, so the code below can count on a nonzero type, and further down
    // on an environment that exists.
    if (type == 0) luaL_error(state, "Node type is nil or NT_UNKNOWN");
    LuaEnvironment* environment = luaEnvironment(state);
    if (environment == nullptr) luaL_error(state, "no script environment");
    ApiNodeGraph* graphOwner = record.property("graphOwner").value().toNodeGraph();
    ApiNode* pinOwner = record.property("pinOwnerNode").value().toNode();
    ApiItem* made = nullptr;
    if (graphOwner != nullptr) {
        made = environment->createNode(type, graphOwner);
    } else if (pinOwner != nullptr) {
        // The starting value is never used for creation: creationPin assigns the index on each
        // path, and a false result raises the error before createNodeInPin is reached.
        uint32_t pinIndex = 0;
        if (!creationPin(*pinOwner, record, pinIndex))
            luaL_error(state, "No valid pin index, ID or name given to create node in pin");
        // The pin index passed here is 0-based, as creationPin leaves it.
        made = environment->createNodeInPin(type, pinOwner, pinIndex);
    } else {
        made = environment->createNode(type, environment->parentGraph());
    }
    ApiNode* node = made->toNode();
    // The record goes on before the name is looked at. The test below thus sees the name the node
    // ended up with, and the type's default name fills in when that is null or empty, without
    // replacing a name that was set.
    record.applyTo(node);
    if (node->name() == nullptr || *node->name() == '\0') node->setName(node->info()->defaultName);
    pushNode(state, node);
    return 1;
}

int destroy(lua_State* state) {
    checkNode(state, 1)->destroy();
    return 0;
}

// Registered as __eq, this compares the two handles by address. Two separate nodes of the same
// type with the same values are therefore unequal, and both arguments must pass checkNode before
// the comparison.
int equals(lua_State* state) {
    const ApiNode* first = checkNode(state, 1);
    const ApiNode* second = checkNode(state, 2);
    lua_pushboolean(state, first == second ? 1 : 0);
    return 1;
}

// The record is built from the node's type alone, so nothing specific to this node, such as its
// connections or values, enters into it.
int getNodeInfo(lua_State* state) {
    pushProperties(state, LuaNodeInfoProperties(checkNode(state, 1)->type()));
    return 1;
}

int configureEmptyPins(lua_State* state) {
    checkNode(state, 1)->configureEmptyPins();
    return 0;
}

int getPinCount(lua_State* state) {
    lua_pushinteger(state, checkNode(state, 1)->pinCount());
    return 1;
}

// The record is built from the node as well as the index. Unlike the type information of
// getNodeInfo, the pin is thus looked up on this very node.
int getPinInfo(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    pushProperties(state, LuaNodePinInfoProperties(node, pinIndexArgument(state, 2, node)));
    return 1;
}

int getPinInfoIx(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    pushProperties(state, LuaNodePinInfoProperties(node, indexArgument(state, 2)));
    return 1;
}

// The cycle check is on: a script cannot close a loop of nodes that the API refuses elsewhere.
void connect(lua_State* state, ApiNode* destination, unsigned pin, ApiNode* source) {
    // The test must come before the connection. luaL_error leaves the function, so a refused pair
    // never reaches connectToIx and the destination keeps the connection it had. The message reads
    // the names of both nodes, hence source must not be null here.
    if (!destination->canConnectToIx(pin, source, true))
        luaL_error(state, "Can't connect node \"%s\" to node \"%s\"", destination->name(), source->name());
    destination->connectToIx(pin, source, true, false);
}

// The source, argument 3, is checked before the pin, argument 2. When both are wrong, the script
// sees the error about the node.
int connectTo(lua_State* state) {
    ApiNode* destination = checkNode(state, 1);
    ApiNode* source = checkNode(state, 3);
    connect(state, destination, pinIndexArgument(state, 2, destination), source);
    return 0;
}

int connectToIx(lua_State* state) {
    // The stack height is kept so that the settop at the end can restore it, whatever the calls
    // between have pushed.
    const int top = lua_gettop(state);
    ApiNode* destination = checkNode(state, 1);
    const unsigned pin = indexArgument(state, 2);
    ApiNode* source = checkNode(state, 3);
    // The index is read before the source node but tested against the destination's pins after it,
    // so a wrong third argument is reported ahead of an index that is out of range.
    checkPinIndex(state, destination, pin);
    connect(state, destination, pin, source);
    // With the height restored, the one result is the last argument the script passed: called with
    // three arguments, it returns the source node. The connectTo twin returns nothing, so the two
    // can't be swapped where a script uses the result.
    lua_settop(state, top);
    return 1;
}

int disconnect(lua_State* state) {
    ApiNode* node = checkNode(state, 1);
    // A null source is what removes the connection. The call goes straight to the node and not
    // through connect(), which reads the source's name for its error message and so needs a real
    // node.
    node->connectToIx(pinIndexArgument(state, 2, node), nullptr, true, false);
    return 0;
}

int disconnectIx(lua_State* state) {
    ApiNode* node = checkNode(state, 1);
    // Same null source as in disconnect, with the pin taken from a numeric argument instead of a
    // name or id.
    node->connectToIx(indexArgument(state, 2), nullptr, true, false);
    return 0;
}

int getConnectedNode(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    // The name or id is resolved to an index first, so both twins end in the same connectedNodeIx
    // call and differ just in how the pin is given.
    pushNode(state, node->connectedNodeIx(pinIndexArgument(state, 2, node)));
    return 1;
}

int getConnectedNodeIx(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    pushNode(state, node->connectedNodeIx(checkedPinIndex(state, node, 2)));
    return 1;
}

int getInputNode(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    // inputNodeIx is a different query from the connectedNodeIx used above; keep the two apart
    // when changing either pair of functions.
    pushNode(state, node->inputNodeIx(pinIndexArgument(state, 2, node)));
    return 1;
}

int getInputNodeIx(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    pushNode(state, node->inputNodeIx(checkedPinIndex(state, node, 2)));
    return 1;
}

// Returns a list of tables, one for each destination, with the fields "node" and "pin". A node
// without destinations gives an empty list, not nil.
int getDestinationNodes(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    ApiNodeArray nodes;
    const char** pinNames = nullptr;
    // Fills two parallel arrays: pinNames[k] belongs to nodes.get(k). The names pointer starts as
    // null and is tested again at each use.
    node->destinationNodes(nodes, pinNames);
    lua_createtable(state, static_cast<int>(nodes.size()), 0);
    for (size_t k = 0; k < nodes.size(); ++k) {
        // The entry is built on top of the list. While a value is being set, -2 means the entry;
        // once both fields are stored, the entry itself is on top and -2 means the list.
        lua_createtable(state, 0, 2);
        pushNode(state, nodes.get(k));
        lua_setfield(state, -2, "node");
        // A missing array or a missing single name becomes an empty string, so the "pin" field
        // exists in each entry; pushing nil would leave the field out of the table.
        lua_pushstring(state, pinNames != nullptr && pinNames[k] != nullptr ? pinNames[k] : "");
        lua_setfield(state, -2, "pin");
        // Shifts to Lua's counting: the destination at k = 0 is stored at [1], the one at k = 1 at
        // [2]. The call also pops the entry, leaving the list on top for the next round.
        lua_rawseti(state, -2, static_cast<int>(k + 1));
    }
    return 1;
}

int getOwnedItem(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    // Goes through pushItem, not pushNode, because what a pin owns is handled as a general item.
    pushItem(state, node->ownedItemIx(pinIndexArgument(state, 2, node)));
    return 1;
}

int getOwnedItemIx(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    pushItem(state, node->ownedItemIx(checkedPinIndex(state, node, 2)));
    return 1;
}

int setPinValue(lua_State* state) {
    ApiNode* node = checkNode(state, 1);
    const unsigned pin = pinIndexArgument(state, 2, node);
    // The value is passed as stack position 3 and not read here, so its conversion is left to
    // setPinValueFromLua, which also gets the node and pin. The optional fourth argument is given
    // a default of true.
    setPinValueFromLua(state, node, pin, 3, optionalFlag(state, 4, true));
    return 0;
}

int setPinValueIx(lua_State* state) {
    ApiNode* node = checkNode(state, 1);
    const unsigned pin = indexArgument(state, 2);
    setPinValueFromLua(state, node, pin, 3, optionalFlag(state, 4, true));
    return 0;
}

int getPinValue(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    // The number of results comes from pushPinValue, in contrast to the functions here that return
    // a fixed count. A change must pass this number on, or Lua would drop results or pick up stray
    // stack values.
    return pushPinValue(state, node, pinIndexArgument(state, 2, node));
}

int getPinValueIx(lua_State* state) {
    const ApiNode* node = checkNode(state, 1);
    return pushPinValue(state, node, indexArgument(state, 2));
}

int copyFrom(lua_State* state) {
    ApiNode* node = checkNode(state, 1);
    const unsigned pin = pinIndexArgument(state, 2, node);
    const ApiItem* item = checkItem(state, 3);
    // The script gets back whatever item copyFromIx returns. The source is taken with checkItem,
    // so this function doesn't itself limit it to nodes.
    pushItem(state, node->copyFromIx(pin, item, true));
    return 1;
}

int copyFromIx(lua_State* state) {
    ApiNode* node = checkNode(state, 1);
    const unsigned pin = indexArgument(state, 2);
    const ApiItem* item = checkItem(state, 3);
    pushItem(state, node->copyFromIx(pin, item, true));
    return 1;
}

namespace items = itemfunctions;

// Pairs the names scripts see with their functions. Entries from items are shared item functions
// that live outside this module; the rest are defined above. The names with two underscores are
// Lua metamethod names, which Lua looks up by exact spelling when they stand in a metatable.
const LuaModuleFunction kNodeFunctions[] = {
    {"create", &create},
    {"destroy", &destroy},
    {"__eq", &equals},
    {"updateProperties", &items::updateProperties},
    {"__index", &items::index},
    {"__newindex", &items::newIndex},
    {"getProperties", &items::getProperties},
    {"getNodeInfo", &getNodeInfo},
    {"configureEmptyPins", &configureEmptyPins},
    {"getPinCount", &getPinCount},
    {"getPinInfo", &getPinInfo},
    {"getPinInfoIx", &getPinInfoIx},
    {"connectTo", &connectTo},
    {"connectToIx", &connectToIx},
    {"disconnect", &disconnect},
    {"disconnectIx", &disconnectIx},
    {"getConnectedNode", &getConnectedNode},
    {"getConnectedNodeIx", &getConnectedNodeIx},
    {"getInputNode", &getInputNode},
    {"getInputNodeIx", &getInputNodeIx},
    {"getDestinationNodes", &getDestinationNodes},
    {"getOwnedItem", &getOwnedItem},
    {"getOwnedItemIx", &getOwnedItemIx},
    {"getAttributeCount", &items::getAttributeCount},
    {"getAttributeInfo", &items::getAttributeInfo},
    {"getAttributeInfoIx", &items::getAttributeInfoIx},
    {"copyAttributeFrom", &items::copyAttributeFrom},
    {"copyAttributeFromIx", &items::copyAttributeFromIx},
    {"clearAttribute", &items::clearAttribute},
    {"clearAttributeIx", &items::clearAttributeIx},
    {"setAttribute", &items::setAttribute},
    {"setAttributeIx", &items::setAttributeIx},
    {"setRawArrayAttribute", &items::setRawArrayAttribute},
    {"setRawArrayAttributeIx", &items::setRawArrayAttributeIx},
    {"setPinValue", &setPinValue},
    {"setPinValueIx", &setPinValueIx},
    {"getAttribute", &items::getAttribute},
    {"getAttributeIx", &items::getAttributeIx},
    {"getRawArrayAttribute", &items::getRawArrayAttribute},
    {"getRawArrayAttributeIx", &items::getRawArrayAttributeIx},
    {"getPinValue", &getPinValue},
    {"getPinValueIx", &getPinValueIx},
    {"copyFrom", &copyFrom},
    {"copyFromIx", &copyFromIx},
    {"getAnimator", &items::getAnimator},
    {"getAnimatorIx", &items::getAnimatorIx},
    {"setAnimator", &items::setAnimator},
    {"setAnimatorIx", &items::setAnimatorIx},
    {"setArrayAnimator", &items::setArrayAnimator},
    {"setArrayAnimatorIx", &items::setArrayAnimatorIx},
    {"clearAnimator", &items::clearAnimator},
    {"clearAnimatorIx", &items::clearAnimatorIx},
    {"evaluate", &items::evaluate},
    {"deleteUnconnectedItems", &items::deleteUnconnectedItems},
};
// Stops the build when an entry is added or dropped without changing the number, so a lost
// function is noticed at compile time and not when a script calls it.
static_assert(std::size(kNodeFunctions) == 54);

}  // namespace
}  // namespace nodemodule

// The span points at a constant array with static lifetime, so it stays valid for the whole run
// and callers need no copy.
std::span<const LuaModuleFunction> nodeModuleFunctions() { return nodemodule::kNodeFunctions; }

}  // namespace Veltra
