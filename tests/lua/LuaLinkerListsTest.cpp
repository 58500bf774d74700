// Linker lists on real scripted graphs, run from the script's onEvaluate: reuse by label and type, kept
// positions, insertion and removal, the layout and the input node's pins; and the scripted pin descriptions
// read from Lua tables.
#include <gmock/gmock.h>

#include "ApiHandles.h"
#include "LuaHostFixture.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaGraphScript.h"
#include "lua/modules/LuaLinkerLists.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luatest {
namespace {

// describe(table, existingType): nil without a description, else {type, step, defaultNodeType, default}.
int describe(lua_State* L) {
    // The second argument stands for the type of an existing linker; left out, it becomes 0 and
    // the table has to name the type. The reference must stay alive to the end of the function,
    // because the pin pointer is read from it.
    const RefPtr<ScriptedPinInfo> info =
        readScriptedPinInfo(L, 1, static_cast<NodePinType>(luaL_optinteger(L, 2, 0)));
    const NodePinInfo* pin = info->pinInfo;
    if (pin == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Room for four keys; step and default are set only when the pin carries float or enum
    // information, so a script reads nil for them otherwise.
    lua_createtable(L, 0, 4);
    lua_pushinteger(L, pin->type);
    lua_setfield(L, -2, "type");
    lua_pushinteger(L, pin->defaultNodeType);
    lua_setfield(L, -2, "defaultNodeType");
    if (pin->floatInfo != nullptr) {
        // Only the first component's step is reported, which is enough for the one-dimensional
        // pins described here.
        lua_pushnumber(L, pin->floatInfo->components[0].step);
        lua_setfield(L, -2, "step");
    }
    if (pin->enumInfo != nullptr) {
        lua_pushinteger(L, pin->enumInfo->defaultValue);
        lua_setfield(L, -2, "default");
    }
    return 1;
}

// Put in front of each evaluated script. fails searches with plain matching (the last argument of
// string.find), so dots and brackets in an expected message stand for themselves. names also
// checks the layout on each call: the linker at place i must be at x = 100 * (i - 1), y = -100, so
// the third is at 200.
constexpr const char* kHelpers =
    "local function fails(expected, f, ...)\n"
    "  local ok, message = pcall(f, ...)\n"
    "  assert(not ok, 'expected the error: ' .. expected)\n"
    "  assert(string.find(message, expected, 1, true), 'expected ' .. expected .. ', got: ' .. tostring(message))\n"
    "end\n"
    "local function names(g)\n"
    "  local list = {}\n"
    "  for i, l in ipairs(g:getInputNodes()) do\n"
    "    assert(l.position[1] == 100 * (i - 1) and l.position[2] == -100, 'layout of ' .. l.name)\n"
    "    list[#list + 1] = l.name\n"
    "  end\n"
    "  return table.concat(list, ',')\n"
    "end\n";

class LuaLinkerListsTest : public LuaHostTest {
protected:
    ScriptedGraph* graph = static_cast<ScriptedGraph*>(root.createGraph(GT_SCRIPTED, 0, "Scripted", false, {0, 0}));

    // Runs body inside onEvaluate(self, g); the error text ("" when the callback succeeded).
    std::string evaluate(const std::string& body) {
        // Script errors reach the test only through the log, so the capture must be in place
        // before the script is created. The last line logged is taken as the error.
        testsupport::LogCapture log;
        // The script is destroyed when this function returns, while the graph keeps the linkers
        // made by it. That lets a test look at pins and descriptions afterwards, or call evaluate
        // again on the same graph.
        auto s = std::make_unique<LuaGraphScript>(
            std::string(kHelpers) + "return {onEvaluate = function(self, g)\n" + body + "\nend}", "", FileName());
        // Must come before the callback runs, since the body looks describe up as a global.
        lua_register(s->state(), "describe", &describe);
        // The prefix separates a body that does not load from one that fails while it runs.
        if (!s->init(*graph)) return "init failed: " + (log.lines().empty() ? "" : log.lines().back());
        bool changed = false;
        if (s->evaluate(*graph, changed)) return "";
        // A failure without any log line still gives a text, so it cannot pass for the "" of a
        // success.
        return log.lines().empty() ? "evaluate failed" : log.lines().back();
    }

    // The names of the input node's pins and their sources, in order.
    std::vector<std::string> inputPins() const {
        std::vector<std::string> pins;
        // Each entry is pin<source, with "-" for an unconnected pin. "a<a" thus says both that pin
        // a exists and that the linker named a feeds it.
        for (const NodePin* pin : graph->inputNode()->dynamicPins())
            pins.push_back(std::string(pin->name()) + "<" + (pin->source() != nullptr ? pin->source()->name() : "-"));
        return pins;
    }
};

// Same label and type give back the same linker; a new type under the same label gives a new node.
// The hash is read before the second call because the old node is destroyed by it, and after that
// even a.name raises an error through the old handle.
TEST_F(LuaLinkerListsTest, ADescriptionKeepsAMatchingLinkerAndReplacesAnotherType) {
    EXPECT_EQ(evaluate("local a = g:setInputLinkers({{label = 'a', type = veltra.PT_FLOAT}})[1]\n"
                       "assert(g:setInputLinkers({{label = 'a', type = veltra.PT_FLOAT}})[1] == a)\n"
                       "local hash = a.hash\n"
                       "local b = g:setInputLinkers({{label = 'a', type = veltra.PT_INT}})[1]\n"
                       "assert(b.hash ~= hash and b.nodeType == veltra.NT_IN_INT)\n"
                       "fails('node is already destroyed.', function() return a.name end)\n"
                       "assert(names(g) == 'a')\n"),
              "");
    // The replaced linker leaves no second pin behind.
    EXPECT_EQ(inputPins(), (std::vector<std::string>{"a<a"}));
}

TEST_F(LuaLinkerListsTest, FalseKeepsTheLinkerAtItsPlace) {
    // false means "keep what is here", so it is an error while the graph has no linker at that
    // place. The message counts from 0, although the Lua list counts from 1. Later {false, b}
    // keeps a as the first linker and adds b behind it.
    EXPECT_EQ(evaluate("fails('No existing linker for index 0', g.setInputLinkers, g, {false})\n"
                       "local a = g:setInputLinkers({{label = 'a', type = veltra.PT_FLOAT}})[1]\n"
                       "local made = g:setInputLinkers({false, {label = 'b', type = veltra.PT_INT}})\n"
                       "assert(made[1] == a and made[2].name == 'b' and made[2].nodeType == veltra.NT_IN_INT)\n"
                       "assert(names(g) == 'a,b')\n"),
              "");
    EXPECT_EQ(inputPins(), (std::vector<std::string>{"a<a", "b<b"}));
}

TEST_F(LuaLinkerListsTest, InsertAndRemoveKeepTheOthersInOrder) {
    // The insert position counts from 1 and names the place the first new linker takes: 2 turns
    // a,b,c into a,new,b,c. Without a position the linkers go to the end. The removal range
    // includes both ends, so {2, 3} takes out new and b. Only the inserted linkers are returned,
    // not the whole list.
    EXPECT_EQ(evaluate("g:setInputLinkers({{label = 'a', type = veltra.PT_FLOAT}, {label = 'b', type = veltra.PT_FLOAT},\n"
                       "                   {label = 'c', type = veltra.PT_FLOAT}})\n"
                       "local new = g:insertInputLinkers({{label = 'new', type = veltra.PT_BOOL}}, 2)\n"
                       "assert(#new == 1 and new[1].name == 'new')\n"
                       "assert(names(g) == 'a,new,b,c', names(g))\n"
                       "g:insertInputLinkers({{label = 'last', type = veltra.PT_INT}})\n"
                       "assert(names(g) == 'a,new,b,c,last', names(g))\n"
                       "g:removeInputLinkers({2, 3})\n"
                       "assert(names(g) == 'a,c,last', names(g))\n"
                       "g:removeInputLinkers()\n"
                       "assert(names(g) == 'a,c,last', 'the default range removes nothing')\n"),
              "");
    EXPECT_EQ(inputPins(), (std::vector<std::string>{"a<a", "c<c", "last<last"}));
}

TEST_F(LuaLinkerListsTest, TheInputPinsFollowTheScriptsDescriptions) {
    EXPECT_EQ(evaluate("g:setInputLinkers({{label = 'f', type = veltra.PT_FLOAT, defaultValue = 0.5, bounds = {0, 1}},\n"
                       "                   {label = 't', type = veltra.PT_TEXTURE, defaultValue = {1, 0, 0},\n"
                       "                    defaultNodeType = veltra.NT_TEX_RGB}})\n"),
              "");
    // The count is asserted before indexing, as the lines below would otherwise read past the end
    // of a shorter list.
    ASSERT_EQ(graph->inputNode()->dynPinCount(), 2u);
    const NodePin* floatPin = graph->inputNode()->dynamicPins()[0];
    ASSERT_NE(floatPin->info().floatInfo, nullptr);
    EXPECT_FLOAT_EQ(floatPin->info().floatInfo->defaultValue[0], 0.5f);
    // The upper value of bounds = {0, 1} arrives as the component's maximum.
    EXPECT_FLOAT_EQ(floatPin->info().floatInfo->components[0].maxValue, 1.0f);
    ASSERT_EQ(graph->inputPinInfos().size(), 2u);
    EXPECT_NE(graph->inputPinInfos()[0], nullptr);
    // The texture linker's own input got the default node.
    const NodePin* linkerInput = graph->inputLinkers()[1]->pin(P_INPUT);
    // A missing pin stops the test here, before the next line would dereference it.
    ASSERT_NE(linkerInput, nullptr);
    ASSERT_NE(linkerInput->ownedItem(), nullptr);
}

TEST_F(LuaLinkerListsTest, OutsideTheEvaluationTheInputsAreLocked) {
    // The script still calls from inside onEvaluate, so the refusal comes from this flag on the
    // input node and not from where the call is made.
    graph->inputNode()->locked = true;
    EXPECT_THAT(evaluate("g:setInputLinkers({{label = 'a', type = veltra.PT_FLOAT}})"),
                ::testing::HasSubstr("You can only rearrange the input linkers of a scripted graph in the evaluate "
                                     "function."));
    // The first call was refused, so there is no linker to remove; the lock error is still the one
    // reported.
    EXPECT_THAT(evaluate("g:removeInputLinkers({1, 1})"),
                ::testing::HasSubstr("You can only rearrange the input linkers of a scripted graph"));
    graph->inputNode()->locked = false;
}

// Covers which tables yield a description, which defaults are filled in and which combinations are
// errors. A float without a default value and an enum without integer keys yield none, which is
// not an error.
TEST_F(LuaLinkerListsTest, PinDescriptionsFromTables) {
    // A float without a step gets 0.001. An enum without a default takes its smallest key, so 5,
    // 3, 9 gives 3 whatever the order in the table. A texture default chooses the node type: the
    // number 0.5 turns NT_TEX_RGB into NT_TEX_FLOAT, {1, 0, 0} keeps NT_TEX_RGB, and no node type
    // stays 0. A type passed as the existing one fills in for a missing type but must agree with a
    // given one.
    EXPECT_EQ(evaluate("local f = describe{type = veltra.PT_FLOAT, defaultValue = 2}\n"
                       "assert(math.abs(f.step - 0.001) < 1e-9)\n"
                       "assert(math.abs(describe{type = veltra.PT_FLOAT, defaultValue = 2, step = 0.5}.step - 0.5) < 1e-9)\n"
                       "assert(describe{type = veltra.PT_FLOAT} == nil)\n"
                       "assert(describe{type = veltra.PT_ENUM, enum = {[3] = 'a', [5] = 'b'}, defaultValue = 5}.default == 5)\n"
                       "assert(describe{type = veltra.PT_ENUM, enum = {[5] = 'b', [3] = 'a', [9] = 'c'}}.default == 3)\n"
                       "assert(describe{type = veltra.PT_ENUM, enum = {x = 'a', y = 'b'}} == nil)\n"
                       "local colour = {type = veltra.PT_TEXTURE, defaultValue = {1, 0, 0}, defaultNodeType = veltra.NT_TEX_RGB}\n"
                       "assert(describe(colour).defaultNodeType == veltra.NT_TEX_RGB)\n"
                       "local grey = {type = veltra.PT_TEXTURE, defaultValue = 0.5, defaultNodeType = veltra.NT_TEX_RGB}\n"
                       "assert(describe(grey).defaultNodeType == veltra.NT_TEX_FLOAT)\n"
                       "assert(describe{type = veltra.PT_TEXTURE, defaultValue = 0.5}.defaultNodeType == 0)\n"
                       "assert(describe{type = veltra.PT_STRING, defaultValue = 'x', filePattern = '*.txt'} ~= nil)\n"
                       "assert(describe({defaultValue = true}, veltra.PT_BOOL).type == veltra.PT_BOOL)\n"
                       "fails(\"Pin type doesn't match existing linker node type\", describe, {type = veltra.PT_INT},\n"
                       "      veltra.PT_FLOAT)\n"
                       "fails('No valid pin type specified', describe, {})\n"
                       "fails('Default node type does not match pin type', describe,\n"
                       "      {type = veltra.PT_FLOAT, defaultNodeType = veltra.NT_TEX_RGB})\n"
                       "fails('Default node type is not a valid node type', describe,\n"
                       "      {type = veltra.PT_FLOAT, defaultNodeType = 64999})\n"
                       "local borrowed = describe{fromNodeType = veltra.NT_TEX_MULTIPLY, fromPinId = veltra.P_TEXTURE1}\n"
                       "assert(borrowed.type == veltra.PT_TEXTURE)\n"),
              "");
}

TEST_F(LuaLinkerListsTest, SynchronisingMovesPinsWithTheirLinkers) {
    EXPECT_EQ(evaluate("g:setInputLinkers({{label = 'A', type = veltra.PT_FLOAT}, {label = 'B', type = veltra.PT_INT},\n"
                       "                   {label = 'C', type = veltra.PT_BOOL, defaultValue = true}})"),
              "");
    ASSERT_EQ(inputPins(), (std::vector<std::string>{"A<A", "B<B", "C<C"}));
    // Holding the reference keeps the object alive, so the later comparison shows that the very
    // same description moved along and was not built again.
    const RefPtr<ScriptedPinInfo> described = graph->inputPinInfos()[2];
    ASSERT_NE(described, nullptr);
    Node* c = graph->inputLinkers()[2];
    // The horizontal position decides the order: the linkers were laid out at 0, 100 and 200, so
    // -50 puts C in front of A and B.
    c->setPosition({-50.0f, -100.0f});
    graph->syncInputPins();
    EXPECT_EQ(inputPins(), (std::vector<std::string>{"C<C", "A<A", "B<B"}));
    EXPECT_EQ(graph->inputPinInfos()[0], described);
    // After the move the order is C, A, B, so index 1 is now A.
    graph->deleteItem(graph->inputLinkers()[1], false);
    graph->syncInputPins();
    EXPECT_EQ(inputPins(), (std::vector<std::string>{"C<C", "B<B"}));
    // The descriptions run parallel to the pins and must shrink with them.
    EXPECT_EQ(graph->inputPinInfos().size(), 2u);
}

TEST_F(LuaLinkerListsTest, UpdateInputLinkerRefusesWrongLinkersAndTypes) {
    EXPECT_EQ(evaluate("g:setInputLinkers({{label = 'i', type = veltra.PT_INT}})\n"
                       "g:setOutputLinkers({{label = 'o', type = veltra.PT_FLOAT}})"),
              "");
    RefPtr<ScriptedPinInfo> floatInfo(new ScriptedPinInfo());
    // Static, because floatInfo keeps a plain pointer to it and the object must outlive each
    // reference to that description.
    static const NodePinInfo kFloat(P_UNKNOWN, "", "", "", FloatPinInfo::initFloat(0, 1, 0, 2, 0, 2, 0.1f), NT_FLOAT);
    floatInfo->pinInfo = &kFloat;
    testsupport::LogCapture log;
    // A float description offered to the int linker.
    graph->updateInputLinker(graph->inputLinkers()[0], floatInfo);
    EXPECT_TRUE(log.contains("Type mismatch"));
    // The types agree here, so it is the output linker's place in the graph that gets it refused.
    graph->updateInputLinker(graph->outputLinkers()[0], floatInfo);
    EXPECT_TRUE(log.contains("Not a linker node owned by this graph"));
    // Neither refused call may leave its description behind.
    EXPECT_EQ(graph->inputPinInfos()[0], nullptr);
}

}  // namespace
}  // namespace Veltra::luatest
