// The native side of the module functions as scripts see it: value and record marshalling, attribute, raw
// array, pin and animator values on real and fixture nodes, the typed array checks and the item and type
// description records. The scripts under scripts/ hold the cases; this file registers the functions they
// call and the nodes they work on.
#include <gmock/gmock.h>

#include "ApiHandles.h"
#include "LuaHostFixture.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaGraphScript.h"
#include "lua/host/LuaItemRecords.h"
#include "lua/modules/LuaAttributeValues.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaTypedArrays.h"
#include "nodes/NodePinInfo.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiTimeSampling.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

// A node type of the attribute kinds no built-in node has (AT_INT4 arrays, single bytes) and of pins of
// every value form the bridge distinguishes.
const AttributeInfo kBridgeAttributes[] = {
    {A_CAM_ORBIT_MOUSE_BUTTON, AT_INT4, true, "int4 array", 0, kEndVersionNever},
    {A_BACKGROUND_IMAGE_PATH, AT_BYTE, true, "byte array", 0, kEndVersionNever},
    {A_EXECUTE, AT_BYTE, false, "byte", 0, kEndVersionNever},
    {A_CAM_DOLLY_MOUSE_BUTTON, AT_MATRIX, true, "matrix array", 0, kEndVersionNever},
    {A_MATERIAL_NAMES, AT_STRING, true, "text array", 0, kEndVersionNever},
    {A_HAIR_THICKNESS, AT_FLOAT, true, "float array", 0, kEndVersionNever},
    {A_ASPECT_RATIO, AT_FLOAT, false, "float", 0, kEndVersionNever},
    {A_HAIR_MATERIAL_INDICES, AT_INT, true, "int array", 0, kEndVersionNever},
    {A_HAIR_VERTEX_SPEED, AT_FLOAT, true, "second float array", 0, kEndVersionNever},
};
// Begins with one-component values and then raises the dimension count, so that the Bump pin
// differs from Amount in its number of components.
FloatPinInfo fourComponents() {
    FloatPinInfo info = FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f);
    info.dimCount = 4;
    return info;
}
// Opaque black, ARGB 0xFF000000.
NodePinInfo blackTextPin() {
    // Stands last in kBridgePins, at index 3, where the colour test looks for it.
    NodePinInfo pin(P_OPACITY, PT_STRING, "Text", "", "", NT_STRING);
    pin.colour = 0xFF000000u;
    return pin;
}
// The tests address these pins by index and expect exactly four: Amount is 0, Bump 1, Diffuse 2
// and Text 3. A new entry changes the counts checked below, and a different order changes what the
// indices mean.
const NodePinInfo kBridgePins[] = {
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0.5f, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_BUMP, "Bump", "", "", fourComponents(), NT_FLOAT},
    {P_DIFFUSE, PT_TEXTURE, "Diffuse", "", "", NT_TEX_FLOAT},
    blackTextPin(),
};
class BridgeNode : public Node {
public:
    using Node::Node;
};
// The factory called when a node of kBridgeType is created. The name may be null and then becomes
// an empty string; the unnamed flag is ignored.
NodeItem* makeBridgeNode(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool, bool configurePins,
                         Vec2<float> position) {
    return new BridgeNode(info, owner, name != nullptr ? name : "", configurePins, position);
}
constexpr auto kBridgeType = static_cast<NodeType>(64001);
// Nothing else here refers to this object by name, yet creating nodes by kBridgeType depends on
// it. It must stay below the pin and attribute tables: objects in one source file are initialised
// in the order of their definitions, and the pins are built by function calls at start-up.
const NodeInfo kBridgeInfo(kBridgeType, PT_FLOAT, "|Fixtures|Bridge", "Bridge", 1, 0, makeBridgeNode, kBridgePins,
                           sizeof kBridgePins / sizeof kBridgePins[0], kBridgeAttributes,
                           sizeof kBridgeAttributes / sizeof kBridgeAttributes[0]);

// The record readRecord fills: one property of each kind the cases need.
class TestRecord : public LuaProperties {
public:
    // These values are the defaults a script gets back for keys its table leaves out. "ro" is the
    // one property that is not writable, and "arr" has exactly two elements, which the logged
    // index error relies on.
    TestRecord() {
        addProperty("i", Property(true, "", LuaValue(int32_t{7})));
        addProperty("f", Property(true, "", LuaValue(1.0f)));
        addProperty("b", Property(true, "", LuaValue(true)));
        addProperty("s", Property(true, "", LuaValue("text")));
        addProperty("ro", Property(false, "", LuaValue(int32_t{3})));
        const int32_t two[] = {8, 9};
        addProperty("arr", Property(true, "", LuaValueArray(two, 2)));
        addProperty("fn", Property(true, "", LuaValue(LuaFunctionRef{})));
        addProperty("node", Property(true, "", LuaValue(static_cast<ApiNode*>(nullptr))));
    }
};
// Where readRecord leaves a copy for the C++ side of a test. It points to a local of the test body
// and stays null when no test asks for the record.
TestRecord* lastRecord = nullptr;

// Starts from a new TestRecord on each call, so nothing carries over from an earlier table. The
// filled record goes back to the script as a table, which lets a script check the round trip by
// itself.
int readRecord(lua_State* L) {
    TestRecord record;
    readProperties(L, 1, record);
    if (lastRecord != nullptr) *lastRecord = record;
    pushProperties(L, record);
    return 1;
}
// Arguments are item, attribute and value. The item has to be checked first, since the attribute
// argument is resolved to an index on that item.
int setAttr(lua_State* L) {
    ApiItem* item = checkItem(L, 1);
    setAttributeFromLua(L, item, attributeIndexArgument(L, 2, item), 3, true);
    return 0;
}
int getAttr(lua_State* L) {
    ApiItem* item = checkItem(L, 1);
    // pushAttribute says how many results it pushed, and that number is handed on to Lua. getRaw
    // below reports one result instead.
    return pushAttribute(L, item, attributeIndexArgument(L, 2, item));
}
int setRaw(lua_State* L) {
    ApiItem* item = checkItem(L, 1);
    // The value is again argument 3, but it goes through the raw array path, which a scripted
    // graph is refused.
    setRawArrayAttributeFromLua(L, item, attributeIndexArgument(L, 2, item), 3, true);
    return 0;
}
int getRaw(lua_State* L) {
    ApiItem* item = checkItem(L, 1);
    pushRawArrayAttribute(L, item, attributeIndexArgument(L, 2, item));
    return 1;
}
// setAnim(item, attribute, times, values, type, period, endTime (nil: automatic), numTimes)
int setAnim(lua_State* L) {
    ApiItem* item = checkItem(L, 1);
    // nil is accepted as well as a missing argument, so that a script can leave the end time
    // automatic and still pass numTimes behind it.
    const float endTime = lua_isnoneornil(L, 7) ? ApiTimeSampling::endTimeAuto() : checkFloat(L, 7);
    // The slots of times and values are not passed on; the function reads them from the stack
    // itself. numTimes is optional and 0 when left out.
    setAnimatorFromLua(L, item, attributeIndexArgument(L, 2, item), static_cast<int>(luaL_optinteger(L, 8, 0)), true,
                       checkInt(L, 5), checkFloat(L, 6), endTime);
    return 0;
}
int getAnim(lua_State* L) {
    ApiItem* item = checkItem(L, 1);
    return pushAnimator(L, item, attributeIndexArgument(L, 2, item));
}
int setPin(lua_State* L) {
    // Pins belong to nodes, so this asks for a node where the attribute functions accept any item.
    ApiNode* node = checkNode(L, 1);
    setPinValueFromLua(L, node, pinIndexArgument(L, 2, node), 3, true);
    return 0;
}
int getPin(lua_State* L) {
    ApiNode* node = checkNode(L, 1);
    return pushPinValue(L, node, pinIndexArgument(L, 2, node));
}
// intArray(a, b, t): the int array check of argument 3.
int intArray(lua_State* L) {
    // The array under test is the third argument, so the check has to work at a stack index other
    // than 1. Its elements are copied into a new table with keys from 1: element k goes under k +
    // 1.
    const LuaArrayBuffer<int> values = checkIntArray(L, 3);
    lua_createtable(L, 0, 0);
    for (size_t k = 0; k < values.size(); ++k) {
        lua_pushinteger(L, values[k]);
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
    return 1;
}
int graphScriptCheck(lua_State* L) {
    // Raises an error unless argument 1 is a graph script's table; returning at all is the
    // success.
    checkGraphScript(L);
    return 0;
}

class LuaModuleBridgeTest : public LuaHostTest {
protected:
    // Declared before the log, so messages from creating the script are not captured. Members are
    // destroyed in reverse order, so the capture also ends before the script does.
    std::unique_ptr<LuaScript> script = standalone("");
    testsupport::LogCapture log;
    Node* valueNode = root.createNode(NT_FLOAT, 0, "value", false, false, {0, 0});
    // The only one of the three nodes created with the fifth argument true. The item record test
    // needs its first pin to own an item.
    Node* bridge = root.createNode(kBridgeType, 0, "bridge", false, true, {0, 0});
    Node* linker = root.createNode(NT_IN_FLOAT, 0, "linker", false, false, {0, 0});

    LuaModuleBridgeTest() {
        const std::pair<const char*, lua_CFunction> functions[] = {
            {"readRecord", &readRecord}, {"setAttr", &setAttr}, {"getAttr", &getAttr}, {"setRaw", &setRaw},
            {"getRaw", &getRaw},         {"setAnim", &setAnim}, {"getAnim", &getAnim}, {"setPin", &setPin},
            {"getPin", &getPin},         {"intArray", &intArray}, {"graphScriptCheck", &graphScriptCheck}};
        // Each function becomes a global under the name given in the table, which is how the
        // scripts call it.
        for (const auto& [name, function] : functions) registerFunction(*script, name, function);
        // Scripts work with API handles, not with the internal nodes. Each push is followed by
        // lua_setglobal, which pops the value, so the stack is as high after the constructor as
        // before.
        pushNode(script->state(), apiHandle(valueNode));
        lua_setglobal(script->state(), "valueNode");
        pushNode(script->state(), apiHandle(bridge));
        lua_setglobal(script->state(), "bridge");
        pushNode(script->state(), apiHandle(linker));
        lua_setglobal(script->state(), "linker");
        lua_pushinteger(script->state(), kBridgeType);
        lua_setglobal(script->state(), "BRIDGE_TYPE");
    }
    // The record it points to was a local of the test body and is already gone; left set, the next
    // readRecord would write into it.
    ~LuaModuleBridgeTest() override { lastRecord = nullptr; }

    // All runs of one test share the same state, so globals set by one script are visible to the
    // next.
    std::string runScript(const std::string& name) { return runIn(*script, readScript(name)); }
};

TEST_F(LuaModuleBridgeTest, PropertyRecordsReadAndPushedAsTables) {
    TestRecord record;
    // Must be set before the scripts run, or readRecord copies nothing out.
    lastRecord = &record;
    EXPECT_EQ(runScript("value_marshalling.lua"), "");
    // Exactly one message: the script writes one element too many into the two-element array,
    // whose valid indices are 0 and 1.
    EXPECT_EQ(log.count("Index 2 not in [0,2)"), 1);
    // The same function read twice: two references, each pushing that function.
    EXPECT_EQ(runIn(*script, "local f = function() end; readRecord({fn = f}); _G.fnA = f"), "");
    // Taken as a copy now, because the next readRecord call overwrites the record.
    const LuaFunctionRef first = record.property("fn").value().toFunction();
    EXPECT_EQ(runIn(*script, "readRecord({fn = fnA})"), "");
    const LuaFunctionRef second = record.property("fn").value().toFunction();
    EXPECT_TRUE(first.isValid());
    EXPECT_TRUE(second.isValid());
    // The numbers differ although both refer to the same function: each read makes a reference of
    // its own.
    EXPECT_NE(first.ref, second.ref);
    lua_State* L = script->state();
    pushLuaValue(L, record.property("fn").value());
    lua_getglobal(L, "fnA");
    // Compares identity without metamethods, so the pushed value must be the very function held by
    // fnA.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
}

TEST_F(LuaModuleBridgeTest, MarshallingLogsBadTypesAndPushesNothing) {
    lua_State* L = script->state();
    const int top = lua_gettop(L);
    // 13 lies just past the types 1 to 12 that the loop at the end goes through.
    const LuaValue broken(static_cast<LuaValue::Type>(13));
    pushLuaValue(L, broken);
    // A bad value leaves no slot at all, not even nil, so code that pushes single values cannot
    // count on one having been added.
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(log.contains("Invalid type 13"));
    // Inside a table: the element or property is left out, and the stack keeps its height.
    pushLuaValueArray(L, LuaValueArray(2, static_cast<LuaValue::Type>(13)));
    // The outer table is still pushed, with both bad elements missing from it.
    EXPECT_EQ(lua_gettop(L), top + 1);
    EXPECT_EQ(lua_objlen(L, -1), 0u);
    lua_pop(L, 1);
    LuaProperties record;
    record.addProperty("broken", LuaProperties::Property(true, "", broken));
    record.addProperty("kept", LuaProperties::Property(true, "", LuaValue(int32_t{1})));
    // One bad property does not cost the others: the table arrives with "kept" and without
    // "broken".
    pushProperties(L, record);
    EXPECT_EQ(lua_gettop(L), top + 1);
    lua_getfield(L, -1, "kept");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 2);
    // One property: always exactly one slot, nil for a broken or missing one.
    for (const char* name : {"broken", "missing", "kept"}) {
        // Unlike pushLuaValue, this can be used directly for a function's single result.
        pushRecordProperty(L, record, name);
        EXPECT_EQ(lua_gettop(L), top + 1) << name;
        EXPECT_EQ(lua_isnil(L, -1) != 0, std::string(name) != "kept") << name;
        lua_pop(L, 1);
    }
    // Three elements under the keys 1 to 3, an empty array as an empty table.
    const int32_t three[] = {4, 5, 6};
    pushLuaValueArray(L, LuaValueArray(three, 3));
    EXPECT_EQ(lua_objlen(L, -1), 3u);
    // Lua key 3 is the element at C++ index 2, which is 6.
    lua_rawgeti(L, -1, 3);
    EXPECT_EQ(lua_tointeger(L, -1), 6);
    lua_pop(L, 2);
    EXPECT_EQ(lua_gettop(L), top);
    lua_pushnil(L);
    // nil converts to none of the types. The value is addressed by its absolute index, which stays
    // right if the reading pushes something.
    for (int type = 1; type <= 12; ++type) {
        LuaValue value(static_cast<LuaValue::Type>(type));
        EXPECT_FALSE(readLuaValue(L, lua_gettop(L), value)) << type;
    }
    lua_pop(L, 1);
}

TEST_F(LuaModuleBridgeTest, AttributeValuesFollowTheShapeOfTheLuaValue) {
    EXPECT_EQ(runScript("attribute_values.lua"), "");
}

TEST_F(LuaModuleBridgeTest, AnimatorsAndPinValues) { EXPECT_EQ(runScript("animators_and_pins.lua"), ""); }

TEST_F(LuaModuleBridgeTest, RawArraysAreRefusedInScriptedGraphs) {
    // This script has a Lua state of its own, so the functions and the node have to be registered
    // there again; nothing set up by the fixture is visible in it.
    LuaGraphScript graphScript("", "", FileName());
    lua_State* L = graphScript.state();
    lua_register(L, "setRaw", &setRaw);
    lua_register(L, "graphScriptCheck", &graphScriptCheck);
    lua_newtable(L);
    luaL_getmetatable(L, kGraphScriptMetatable);
    // luaL_getmetatable pushes nil for an unknown name, and lua_setmetatable would accept that nil
    // and set no metatable. The assertion keeps this from passing unnoticed.
    ASSERT_TRUE(lua_istable(L, -1));
    lua_setmetatable(L, -2);
    lua_setglobal(L, "scriptTable");
    EXPECT_EQ(runIn(graphScript, "graphScriptCheck(scriptTable)"), "");
    // Having some metatable is not enough; it must be the one registered for graph scripts.
    EXPECT_THAT(runIn(graphScript, "graphScriptCheck(setmetatable({}, {}))"), HasSubstr("expecting script object"));
    pushNode(L, apiHandle(bridge));
    lua_setglobal(L, "bridge");
    EXPECT_THAT(runIn(graphScript, "setRaw(bridge, veltra.A_HAIR_THICKNESS, {length = 0})"),
                HasSubstr("The function setRaw cannot be called by scripted graphs."));
}

TEST_F(LuaModuleBridgeTest, GraphScriptCheckWantsTheGraphScriptMetatable) {
    // A plain table and a value that is no table fail with different messages.
    EXPECT_THAT(runIn(*script, "graphScriptCheck({})"), HasSubstr("expecting script object"));
    EXPECT_THAT(runIn(*script, "graphScriptCheck(1)"), HasSubstr("table expected"));
}

// ---- item and type description records
TEST_F(LuaModuleBridgeTest, ItemRecordOfNodesAndGraphs) {
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "group", false, {0, 0});
    const LuaNodeItemProperties graphRecord(apiHandle(graph));
    EXPECT_FALSE(graphRecord.hasProperty("pinNames"));
    EXPECT_FALSE(graphRecord.hasProperty("pinIds"));
    EXPECT_EQ(graphRecord.property("pinCount").value().toInt(), 0);
    // A graph's record leaves out pinNames and pinIds, hence 23 properties against the 25 of a
    // node. pinCount stays, with 0.
    EXPECT_EQ(graphRecord.properties().size(), 23u);

    const LuaNodeItemProperties nodeRecord(apiHandle(bridge));
    EXPECT_EQ(nodeRecord.properties().size(), 25u);
    EXPECT_EQ(nodeRecord.property("pinCount").value().toInt(), 4);
    EXPECT_EQ(nodeRecord.property("pinIds").arrayValue().at(0).toInt(), static_cast<int>(P_AMOUNT));
    // 0 together with a null owner node means that no pin owns this item.
    EXPECT_EQ(nodeRecord.property("pinOwnerIx").value().toInt(), 0);
    EXPECT_EQ(nodeRecord.property("pinOwnerNode").value().toNode(), nullptr);

    ApiItem* owned = apiHandle(bridge)->ownedItemIx(0);
    ASSERT_NE(owned, nullptr);
    const LuaNodeItemProperties ownedRecord(owned);
    // The API call above counts pins from 0 but the record counts from 1, so the first pin reads
    // as 1 and 0 stays free for "no owner".
    EXPECT_EQ(ownedRecord.property("pinOwnerIx").value().toInt(), 1);
    EXPECT_EQ(ownedRecord.property("pinOwnerId").value().toInt(), static_cast<int>(P_AMOUNT));
    EXPECT_EQ(ownedRecord.property("pinOwnerNode").value().toNode(), apiHandle(bridge));

    const LuaNodeItemProperties empty;
    EXPECT_EQ(empty.properties().size(), 25u);
    // Even without an item the arrays know their element type, which a later read from a Lua table
    // depends on.
    EXPECT_EQ(empty.property("attributeIds").arrayValue().type(), LuaValue::INTEGER);
    EXPECT_EQ(empty.property("pinIds").arrayValue().type(), LuaValue::INTEGER);
    EXPECT_EQ(empty.property("pinNames").arrayValue().type(), LuaValue::STRING);

    // In Lua, a graph's record has no pin keys and a null owner is no key at all.
    lua_State* L = script->state();
    pushProperties(L, graphRecord);
    lua_getfield(L, -1, "pinNames");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_getfield(L, -2, "pinOwnerNode");
    EXPECT_TRUE(lua_isnil(L, -1));
    // Takes off the record's table and the two nil fields.
    lua_pop(L, 3);
}

TEST_F(LuaModuleBridgeTest, ApplyToWritesOnlyModifiedNameAndPosition) {
    LuaNodeItemProperties record;
    // A new record counts all its properties as modified. Without this call applyTo would also
    // write the empty name over "value".
    record.clearModified();
    lua_State* L = script->state();
    ASSERT_EQ(luaL_dostring(L, "return {position = {4}, type = 99}"), 0);
    // position = {4} sets x and leaves y at 0. The type in the table has no effect on the node,
    // because applyTo writes only name and position.
    readProperties(L, lua_gettop(L), record);
    lua_pop(L, 1);
    record.applyTo(apiHandle(valueNode));
    EXPECT_EQ(valueNode->name(), "value");
    EXPECT_EQ(apiHandle(valueNode)->position().x, 4.0f);
    EXPECT_EQ(apiHandle(valueNode)->position().y, 0.0f);

    const LuaNodeItemProperties fresh;  // every property modified: "" and (0, 0)
    // Nothing was cleared here, so the defaults are written and x goes from 4 back to 0.
    fresh.applyTo(apiHandle(valueNode));
    EXPECT_EQ(apiHandle(valueNode)->position().x, 0.0f);
}

TEST_F(LuaModuleBridgeTest, TypeDescriptionRecords) {
    // A type without a description gives a record of zeros and empty strings, so a reader needs no
    // null check on the category.
    const LuaNodeInfoProperties none(static_cast<NodeType>(0));
    EXPECT_EQ(none.property("type").value().toInt(), 0);
    EXPECT_STREQ(none.property("category").value().toString(), "");
    EXPECT_EQ(none.property("pinInfoCount").value().toInt(), 0);

    // The counts are those of kBridgePins and kBridgeAttributes and change with the tables.
    const LuaNodeInfoProperties bridgeInfo(kBridgeType);
    EXPECT_EQ(bridgeInfo.property("pinInfoCount").value().toInt(), 4);
    EXPECT_EQ(bridgeInfo.property("attributeInfoCount").value().toInt(), 9);

    const LuaNodeGraphInfoProperties standard(GT_STANDARD);
    EXPECT_TRUE(standard.property("isInspectable").value().toBool());

    // A pin can be described from its type alone or from an existing node. Both take an index from
    // 0, so 1 is Bump.
    const LuaNodePinInfoProperties typePin(kBridgeType, 1);
    EXPECT_FALSE(typePin.property("isDynamic").value().toBool());
    EXPECT_STREQ(typePin.property("label").value().toString(), "Bump");
    const LuaNodePinInfoProperties nodePin(apiHandle(bridge), 3);
    EXPECT_EQ(nodePin.property("type").value().toInt(), static_cast<int>(PT_STRING));

    const LuaAttributeInfoProperties text(kBridgeType, 4);
    // Attribute 4 is the string array; its integer and float defaults still come as four elements
    // each.
    EXPECT_EQ(text.property("defaultInts").arrayValue().size(), 4u);
    EXPECT_EQ(text.property("defaultFloats").arrayValue().size(), 4u);
    EXPECT_TRUE(text.property("isArray").value().toBool());
    const LuaAttributeInfoProperties emptyAttribute;
    EXPECT_EQ(emptyAttribute.property("id").value().toInt(), 0);
}

TEST_F(LuaModuleBridgeTest, DynamicPinRecordsTakeTheLabelAsName) {
    // Built from the Amount description but labelled "Extra", so a record that took the
    // description's name would be noticed.
    bridge->addDynamicPin(kBridgePins[0], "Extra", false, false);
    // Dynamic pins follow the static ones: with indices 0 to 3 taken, the new pin is 4.
    const LuaNodePinInfoProperties dynamicPin(apiHandle(bridge), 4);
    EXPECT_TRUE(dynamicPin.property("isDynamic").value().toBool());
    EXPECT_STREQ(dynamicPin.property("name").value().toString(), "Extra");
    EXPECT_STREQ(dynamicPin.property("label").value().toString(), "Extra");
    EXPECT_EQ(dynamicPin.property("type").value().toInt(), static_cast<int>(PT_FLOAT));
    const LuaNodeItemProperties record(apiHandle(bridge));
    EXPECT_EQ(record.property("pinCount").value().toInt(), 5);
    EXPECT_EQ(record.property("staticPinCount").value().toInt(), 4);
}

TEST_F(LuaModuleBridgeTest, OpaqueBlackPinColourReadsAsANegativeInteger) {
    // Lua gets the colour as a signed 32-bit integer: 0xFF000000 is 4278190080, and less
    // 4294967296 that is -16777216. Reading through the type and through a node must agree.
    EXPECT_EQ(LuaNodePinInfoProperties(kBridgeType, 3).property("colour").value().toInt(), -16777216);
    EXPECT_EQ(LuaNodePinInfoProperties(apiHandle(bridge), 3).property("colour").value().toInt(), -16777216);
}

}  // namespace
}  // namespace Veltra::luatest
