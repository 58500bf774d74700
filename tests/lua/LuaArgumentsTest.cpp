// The argument checks and pushes as native functions see them: liveness of node and graph handles (also
// after the address of a deleted item is taken by a new one), the create operations and the owned root
// graphs, and the exact errors of bad vectors, matrices, paths and items.
#include <gmock/gmock.h>

#include "ApiHandles.h"
#include "ItemHandleData.h"
#include "LuaHostFixture.h"
#include "lua/host/LuaArguments.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

// Like the other wrappers without a result, this one drops the checked value. A chunk that calls
// it shows just whether the check raised: the error text if it did, an empty text if not.
int checkNodeFunction(lua_State* L) {
    checkNode(L, 1);
    return 0;
}
int checkGraphFunction(lua_State* L) {
    checkNodeGraph(L, 1);
    return 0;
}
int checkItemFunction(lua_State* L) {
    checkItem(L, 1);
    return 0;
}
// The components are folded into one number so that their order shows: {1, 2, 3} gives 1 * 100 + 2
// * 10 + 3 = 123, where a reversed read would give 321. This needs components of one digit.
int checkInt3Function(lua_State* L) {
    const Vec3<int> v = checkInt3(L, 1);
    lua_pushinteger(L, v.x * 100 + v.y * 10 + v.z);
    return 1;
}
int checkInt2Function(lua_State* L) {
    checkInt2(L, 1);
    return 0;
}
int checkFloat2Function(lua_State* L) {
    checkFloat2(L, 1);
    return 0;
}
// The matrix goes in through checkMatrix and out through pushMatrix, so a chunk can look at single
// elements of the result by row and column.
int checkMatrixFunction(lua_State* L) {
    const Matrix<float> m = checkMatrix(L, 1);
    pushMatrix(L, m);
    return 1;
}
int checkByteFunction(lua_State* L) {
    lua_pushinteger(L, checkByte(L, 1));
    return 1;
}
int checkFileNameFunction(lua_State* L) {
    pushStdString(L, checkFileName(L, 1).getFullString());
    return 1;
}
// The graph is checked before the type, so a dead graph is reported ahead of a bad number. The
// cast accepts any integer; an unknown type is refused further in, which gives the "Invalid node
// type" error.
int createNodeFunction(lua_State* L) {
    ApiNodeGraph* graph = checkNodeGraph(L, 2);
    pushItem(L, luaEnvironment(L)->createNode(static_cast<NodeType>(checkInt(L, 1)), graph));
    return 1;
}
// The graph is made by the script's own environment, not by the fixture's root. That ties its life
// to the script, which the two root graph tests below rely on.
int createRootFunction(lua_State* L) {
    pushNodeGraph(L, luaEnvironment(L)->createRootGraph());
    return 1;
}
// Works for node and graph handles alike, since checkItem accepts both. The Lua value remains
// afterwards as a dead handle that later checks must refuse.
int destroyFunction(lua_State* L) {
    checkItem(L, 1)->destroy();
    return 0;
}

// Tells one destruction from none or two. The observed side keeps a pointer to the counter, so a
// test has to call stopObserving before its local counter goes out of scope.
class DeleteCounter : public NodeItemObserver {
public:
    void onNodeItemChange(const ChangeEvent& event, void*) override {
        if (event.type == ITEM_DELETE) ++deletes;
    }
    int deletes = 0;
};

class LuaArgumentsTest : public LuaHostTest {
protected:
    // Held by pointer so that a test can end the script early with reset(). After that the Lua
    // state is gone, and neither error() nor the setGlobal helpers may be called.
    std::unique_ptr<LuaScript> script = standalone("");

    LuaArgumentsTest() {
        const std::pair<const char*, lua_CFunction> functions[] = {
            {"checkNode", &checkNodeFunction},     {"checkGraph", &checkGraphFunction},
            {"checkItem", &checkItemFunction},     {"checkInt3", &checkInt3Function},
            {"checkInt2", &checkInt2Function},     {"checkFloat2", &checkFloat2Function},
            {"checkMatrix", &checkMatrixFunction}, {"checkByte", &checkByteFunction},
            {"checkFileName", &checkFileNameFunction}, {"createNode", &createNodeFunction},
            {"createRoot", &createRootFunction},   {"destroy", &destroyFunction},
        };
        for (const auto& [name, function] : functions) registerFunction(*script, name, function);
    }

    // The push leaves one value and lua_setglobal takes it, so the stack is as before. The global
    // also keeps the handle from being collected while the test uses it.
    void setGlobalNode(const char* name, Node* node) {
        pushNode(script->state(), apiHandle(node));
        lua_setglobal(script->state(), name);
    }
    void setGlobalGraph(const char* name, NodeGraph* graph) {
        pushNodeGraph(script->state(), apiHandle(graph));
        lua_setglobal(script->state(), name);
    }
    // Gives the message without its chunk position, so the expected texts need no line numbers. An
    // empty text means the chunk ran to its end.
    std::string error(const std::string& chunk) { return withoutPosition(runIn(*script, chunk)); }
};

TEST_F(LuaArgumentsTest, BadArgumentsGiveTheirExactErrors) {
    struct Case {
        const char* chunk;
        const char* error;  // the whole message, or after the argument error's prefix
    };
    // Rows are checked as vectors before the matrix shape: an extra x = 5 fails as "a vector
    // argument", while an extra x with four numbers passes that step and fails as a matrix. The
    // message for two rows has no full stop and the one for a fourth row has one; both are
    // compared exactly. In the last case the surplus ".." does not lead above "/", so the path
    // counts as absolute and nothing is raised.
    const Case cases[] = {
        {"checkItem(5)", "veltra.nodegraph or veltra.node expected."},
        {"checkItem('a node')", "veltra.nodegraph or veltra.node expected."},
        {"checkItem(checkItem)", "veltra.nodegraph or veltra.node expected."},
        {"checkNode(nil)", "veltra.node expected, got nil"},
        {"checkInt3(7)", "Expecting a vector argument."},
        {"checkInt3({1, 2})", "Expecting a 3-component vector."},
        {"checkInt2({1, 'x'})", "number expected, got string"},
        {"checkFloat2({1, 2, x = 3})", "Expecting regular array as argument 1"},
        {"checkMatrix(1)", "Expecting a 3x4 matrix argument."},
        {"checkMatrix({{1,2,3,4}, {1,2,3,4}})", "Expecting a 3x4 matrix"},
        {"checkMatrix({{1,2,3,4}, {1,2,3,4}, {1,2,3,4}, x = {1,2,3,4}})", "Expecting a 3x4 matrix."},
        {"checkMatrix({{1,2,3,4}, {1,2,3,4}, {1,2,3,4}, x = 5})", "Expecting a vector argument."},
        {"checkMatrix({{1,2,3,4}, {1,2,3}, {1,2,3,4}})", "Expecting a 4-component vector."},
        {"checkFileName('relative/path.lua')", "path \"relative/path.lua\" is not absolute"},
        {"checkFileName('/a/../../b.lua')", ""},
    };
    for (const Case& c : cases) {
        const std::string message = error(c.chunk);
        // Success needs its own branch: HasSubstr("") matches every text, so an unexpected error
        // would pass there.
        if (*c.error == '\0') {
            EXPECT_EQ(message, "") << c.chunk;
        } else {
            EXPECT_THAT(message, HasSubstr(c.error)) << c.chunk;
            // Messages that begin with "Expecting" or "path" must match as a whole, so a prefix
            // added to them fails the test. The others, such as "veltra.node expected, got nil",
            // are just searched for, because an argument error puts its own words in front.
            if (std::string(c.error).find("Expecting") == 0 || std::string(c.error).find("path") == 0) {
                EXPECT_EQ(message, c.error) << c.chunk << ": raised as it stands";
            }
        }
    }
}

TEST_F(LuaArgumentsTest, ValuesComeBackInKeyOrderAndBytesKeepTheirLowBits) {
    EXPECT_EQ(error("assert(checkInt3({1, 2, 3}) == 123)"), "");
    // 300 is 256 + 44, so keeping the low eight bits gives 44 instead of a range error.
    EXPECT_EQ(error("assert(checkByte(300) == 44)"), "");
    // The twelve numbers all differ, so swapped rows and columns would show: m[2][4] must be 8 and
    // m[3][1] must be 9.
    EXPECT_EQ(error("local m = checkMatrix({{1,2,3,4}, {5,6,7,8}, {9,10,11,12}})\n"
                    "assert(m[1][1] == 1 and m[2][4] == 8 and m[3][1] == 9 and #m == 3 and #m[3] == 4)"),
              "");
    // Rows built in another order are still read by their keys.
    EXPECT_EQ(error("local t = {} t[3] = {9,10,11,12} t[1] = {1,2,3,4} t[2] = {5,6,7,8}\n"
                    "local m = checkMatrix(t) assert(m[1][1] == 1 and m[3][4] == 12)"),
              "");
}

TEST_F(LuaArgumentsTest, ADeletedNodeIsDeadAndANewItemAtItsAddressDoesNotRevive) {
    Node* node = root.createNode(NT_TEX_FLOAT, 0, "value", false, false, {0, 0});
    setGlobalNode("node", node);
    lua_getglobal(script->state(), "node");
    // The pointer leads into the userdata block itself. It stays valid after the pop because the
    // global "node" still refers to the userdata and Lua does not move it.
    auto* handle = static_cast<ItemHandleData*>(lua_touserdata(script->state(), -1));
    lua_pop(script->state(), 1);
    EXPECT_EQ(error("checkNode(node) checkItem(node)"), "");

    root.deleteItem(node, true);
    EXPECT_EQ(error("checkNode(node)"), "node is already destroyed.");
    EXPECT_EQ(error("checkItem(node)"), "node is already destroyed.");

    // A new node takes the old address: the old handle stays dead, the new one is alive.
    Node* successor = root.createNode(NT_TEX_FLOAT, 0, "value", false, false, {0, 0});
    setGlobalNode("successor", successor);
    // Whether the allocator reuses the old address is chance, so the test writes the successor
    // into the old handle by hand. A check that trusted the item pointer alone would now find a
    // living node; the handle has to remember that its own item died.
    handle->item = apiHandle(successor);
    EXPECT_EQ(error("checkNode(node)"), "node is already destroyed.");
    EXPECT_EQ(error("checkNode(successor)"), "");
}

TEST_F(LuaArgumentsTest, GraphsAreCheckedAsGraphsAndNodesAreNoGraphs) {
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "graph", false, {0, 0});
    Node* node = root.createNode(NT_TEX_FLOAT, 0, "value", false, false, {0, 0});
    setGlobalGraph("graph", graph);
    setGlobalNode("node", node);
    EXPECT_EQ(error("checkGraph(graph) checkItem(graph)"), "");
    // The error names the Lua type, userdata, and not that the value is a node handle.
    EXPECT_THAT(error("checkGraph(node)"), HasSubstr("veltra.nodegraph expected, got userdata"));
    root.deleteItem(graph, true);
    EXPECT_EQ(error("checkGraph(graph)"), "graph is already destroyed.");
    // checkItem takes both kinds, yet its message follows the handle: "graph" here, "node" in the
    // test above.
    EXPECT_EQ(error("checkItem(graph)"), "graph is already destroyed.");
}

TEST_F(LuaArgumentsTest, NodesInsideADeletedGraphAreDeadToo) {
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "graph", false, {0, 0});
    Node* inner = graph->createNode(NT_TEX_FLOAT, 0, "inner", false, false, {0, 0});
    setGlobalNode("inner", inner);
    // Just the graph is deleted by name. The handle of the inner node has to learn of its death
    // through the deletion of its parent.
    root.deleteItem(graph, true);
    EXPECT_EQ(error("checkNode(inner)"), "node is already destroyed.");
}

TEST_F(LuaArgumentsTest, CreatingAnUnknownNodeTypeNamesTheNumber) {
    setGlobalGraph("scene", &root);
    EXPECT_EQ(error("createNode(987654, scene)"), "Invalid node type (987654)");
    // The number is taken from the enumeration when the chunk is built, so the test follows if the
    // value changes. checkNode(n) then shows that the result is a living node handle.
    EXPECT_EQ(error("local n = createNode(" + std::to_string(int(NT_TEX_FLOAT)) + ", scene) checkNode(n)"), "");
}

TEST_F(LuaArgumentsTest, ARootGraphTheScriptMadeIsDestroyedOnceWithTheEnvironment) {
    DeleteCounter counter;
    EXPECT_EQ(error("made = createRoot() checkGraph(made)"), "");
    lua_getglobal(script->state(), "made");
    // Observers are registered on the model's item, so the API handle is turned back into it. This
    // must happen before the pop, while the value is still at the top of the stack.
    NodeItem* made = modelItem(checkNodeGraph(script->state(), -1));
    lua_pop(script->state(), 1);
    changes.observeItem(made, &counter, ITEM_DELETE, nullptr);
    // Ending the script ends its environment, which has to destroy the graph it made. A count of 0
    // would mean the graph was left behind, 2 that it was destroyed twice.
    script.reset();
    EXPECT_EQ(counter.deletes, 1);
    changes.stopObserving(&counter);
}

TEST_F(LuaArgumentsTest, ARootGraphTheScriptDestroyedIsNotDestroyedAgain) {
    DeleteCounter counter;
    EXPECT_EQ(error("made = createRoot()"), "");
    lua_getglobal(script->state(), "made");
    NodeItem* made = modelItem(checkNodeGraph(script->state(), -1));
    lua_pop(script->state(), 1);
    changes.observeItem(made, &counter, ITEM_DELETE, nullptr);
    // The one expected delete event comes from this call. The reset below must then leave the
    // graph alone, so the count stays at 1.
    EXPECT_EQ(error("destroy(made)"), "");
    EXPECT_EQ(error("checkGraph(made)"), "graph is already destroyed.");
    script.reset();
    EXPECT_EQ(counter.deletes, 1);
    changes.stopObserving(&counter);
}

TEST_F(LuaArgumentsTest, AttributeTypesFollowTheShapeOfTheValue) {
    lua_State* L = script->state();
    struct Case {
        const char* value;
        AttributeType base;
        AttributeType argument;
        AttributeType values;
    };
    // A single number gives the scalar of the base, so 1.5 with AT_FLOAT3 is AT_FLOAT; '2.5'
    // counts as a number, 'text' does not. Two numbers with an int base make AT_INT2, but five fit
    // no type and give AT_UNKNOWN. As a list of values, a flat table gives the scalar and rows of
    // three give AT_FLOAT3, while an empty table or a plain value keeps the base. AT_STRING stays
    // AT_STRING even for a table.
    const Case cases[] = {
        {"1.5", AT_FLOAT3, AT_FLOAT, AT_FLOAT3},
        {"{1, 2, 3, 4, 5}", AT_FLOAT3, AT_UNKNOWN, AT_FLOAT},
        {"{1, 2}", AT_INT4, AT_INT2, AT_INT},
        {"{{1, 2, 3}}", AT_FLOAT, AT_UNKNOWN, AT_FLOAT3},
        {"{}", AT_INT, AT_UNKNOWN, AT_INT},
        {"'text'", AT_FLOAT, AT_UNKNOWN, AT_FLOAT},
        {"'2.5'", AT_FLOAT2, AT_FLOAT, AT_FLOAT2},
        {"true", AT_INT2, AT_UNKNOWN, AT_INT2},
        {"{1, 2}", AT_STRING, AT_STRING, AT_STRING},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.value).c_str()), 0) << c.value;
        EXPECT_EQ(attributeTypeOfArgument(L, -1, c.base), c.argument) << c.value;
        EXPECT_EQ(attributeTypeOfValues(L, -1, c.base), c.values) << c.value;
        // Both functions read the value at -1, so the first must leave the stack as it found it.
        // The pop then gives the next case the same start.
        lua_pop(L, 1);
    }
}

}  // namespace
}  // namespace Veltra::luatest
