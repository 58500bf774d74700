// The module veltra.nodegraph as scripts use it: creation, root graphs, copies, grouping, the root-graph
// functions and imports, deleting owned items with a filter, and the linker functions on standard graphs.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "LuaModuleTestFixture.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using LuaNodeGraphModuleTest = LuaModuleTest;

// Every test here passes a single Lua chunk to run() and expects "" back, so an assert that fails
// inside the chunk appears as its error text in the EXPECT_EQ. Refusals go through fails(), which
// calls the function with pcall and searches the message for plain text, so brackets and dots in
// the expected wording match literally. googletest builds a new fixture for each test, so graphs
// made under "scene" in one test are not there in the next. Statements within a chunk do build on
// each other, and their order matters.
TEST_F(LuaNodeGraphModuleTest, CreateMakesStandardGraphsNamedAfterTheirType) {
    // With just an owner given, the graph takes the standard type, the default name from its own
    // info and position (0, 0). The second graph is owned by the first, which shows that an owner
    // need not be the root. The refused type is repeated in the message, hence the 9999 in the
    // expected text.
    EXPECT_EQ(run("local g = veltra.nodegraph.create{graphOwner = scene}\n"
                  "assert(g.graphType == veltra.GT_STANDARD and g.name == g:getNodeGraphInfo().defaultName)\n"
                  "assert(g.position[1] == 0 and g.position[2] == 0 and g.graphOwner == scene)\n"
                  "local n = veltra.nodegraph.create{graphOwner = g, name = 'inner', type = veltra.GT_STANDARD}\n"
                  "assert(n.name == 'inner' and n.graphOwner == g)\n"
                  "fails('Invalid graph type (9999)', veltra.nodegraph.create, {graphOwner = scene, type = 9999})\n"),
              "");
}

// The name argument may be left out, which gives 'rootgraph', but an explicit nil counts as an
// argument and is refused as a non-string. The functions for time and import work on root graphs
// alone, so a graph owned by r refuses all four, while r itself accepts updateTime and reports the
// span {0, 0}.
TEST_F(LuaNodeGraphModuleTest, RootGraphsAreNamedAndRefuseTheOwnedGraphFunctions) {
    // The capture has to exist before the chunk runs, or the check after it would have no lines to
    // search.
    testsupport::LogCapture log;
    EXPECT_EQ(run("local r = veltra.nodegraph.createRootGraph()\n"
                  "assert(r.name == 'rootgraph' and not r.graphOwned)\n"
                  "assert(veltra.nodegraph.createRootGraph('other').name == 'other')\n"
                  "fails('string expected', veltra.nodegraph.createRootGraph, nil)\n"
                  "fails('cannot ungroup root nodegraphs', r.ungroup, r)\n"
                  "local owned = veltra.nodegraph.create{graphOwner = r}\n"
                  "for _, call in ipairs{function() owned:updateTime(1) end,\n"
                  "                      function() owned:getAnimationTimeSpan() end,\n"
                  "                      function() owned:importFromFile('/x.vls') end,\n"
                  "                      function() owned:importFromString('', '') end} do\n"
                  "  fails(\"graph isn't a root graph\", call)\n"
                  "end\n"
                  "r:updateTime(2)\n"
                  "local span = r:getAnimationTimeSpan()\n"
                  "assert(span[1] == 0 and span[2] == 0)\n"),
              "");
    // Neither the refused import of /x.vls nor the calls on the root graph may leave a message
    // with this text.
    EXPECT_FALSE(log.contains("unable to find"));
}

// The number of results depends on the arguments. copyFromGraph returns no value at all without a
// list or with an empty one, and a list of copies when items are named; select('#') is used
// because it tells no result from a nil result. copyFrom returns one list for one table and two
// lists for two.
TEST_F(LuaNodeGraphModuleTest, CopiesReturnWhatTheirArgumentsAskFor) {
    // In copyFrom({a}, {a}) the second list is answered with the copy already made for the first,
    // so two[2][1] equals two[1][1] and the item isn't copied twice. An explicit nil is again
    // refused where leaving the argument out is allowed, both for the item list and for the flag
    // of findNodes. The scene itself owns no float node, so the search finds some only when that
    // flag is true.
    EXPECT_EQ(run("local source = veltra.nodegraph.create{graphOwner = scene, name = 'source'}\n"
                  "local a = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = source, name = 'a'}\n"
                  "local b = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = source, name = 'b'}\n"
                  "local target = veltra.nodegraph.create{graphOwner = scene, name = 'target'}\n"
                  "assert(select('#', target:copyFromGraph(source)) == 0)\n"
                  "assert(#target:getOwnedItems() == 2)\n"
                  "assert(select('#', target:copyFromGraph(source, {})) == 0)\n"
                  "local copies = target:copyFromGraph(source, {a})\n"
                  "assert(#copies == 1 and copies[1].name == 'a' and copies[1].graphOwner == target)\n"
                  "fails('failed to get the original items.', target.copyFromGraph, target, source, nil)\n"
                  "local one = {target:copyFrom({a, b})}\n"
                  "assert(#one == 1 and #one[1] == 2 and one[1][2].name == 'b')\n"
                  "local two = {target:copyFrom({a}, {a})}\n"
                  "assert(#two == 2 and #two[1] == 1 and two[2][1] == two[1][1])\n"
                  "fails('failed to get the source items.', target.copyFrom, target, 3)\n"
                  "assert(#target:findNodes(veltra.NT_FLOAT) >= 2 and target:findFirstNode(veltra.NT_FLOAT) ~= nil)\n"
                  "assert(#scene:findNodes(veltra.NT_FLOAT) == 0 and #scene:findNodes(veltra.NT_FLOAT, true) > 0)\n"
                  "fails('boolean expected', scene.findNodes, scene, veltra.NT_FLOAT, nil)\n"
                  "local tree = target:copyItemTree(a)\n"
                  "assert(tree.name == 'a' and tree.graphOwner == target)\n"),
              "");
}

// Grouping and ungrouping end the old items: the handle a is dead after group(), and g is dead
// after ungroup(). A script has to go on with the returned graph or the returned list, as the
// chunk does with back[1].
TEST_F(LuaNodeGraphModuleTest, GroupAndUngroupReplaceTheItems) {
    // The two refused calls come first, while a and b are still alive, and the successful group()
    // right after them shows that they did no harm. The last group holds just back[1], so
    // ungrouping it returns one item.
    EXPECT_EQ(run("local a = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = 'a'}\n"
                  "local b = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = 'b'}\n"
                  "fails('expect at least one item to group', scene.group, scene, {})\n"
                  "fails('failed to fetch the items to group', scene.group, scene, 'a')\n"
                  "local g = scene:group({a, b})\n"
                  "assert(g.graphOwner == scene and #g:getOwnedItems() == 2)\n"
                  "fails('node is already destroyed.', function() return a.name end)\n"
                  "local back = g:ungroup(false)\n"
                  "assert(#back == 2 and back[1].graphOwner == scene)\n"
                  "fails('graph is already destroyed.', function() return g.name end)\n"
                  "local h = scene:group({back[1]}, true)\n"
                  "assert(#h:ungroup() == 1)\n"
                  "scene:unfold(true)\n"),
              "");
}

// An item is deleted when the filter returns true, and without a filter everything goes. The
// filter may itself destroy items of the graph while the deletion is under way, and an error
// raised in it reaches the caller.
TEST_F(LuaNodeGraphModuleTest, DeleteOwnedItemsFollowsTheFilter) {
    // Trace of the second filter: at n1 it destroys n2 and keeps n1; n2 is gone, so n3 comes next
    // and destroys n1; n4 then destroys n3. The names seen are n1,n3,n4 and n4 alone is left. That
    // remaining node is also what makes the last call reach the filter that raises 'stop'.
    EXPECT_EQ(run("local g = veltra.nodegraph.create{graphOwner = scene}\n"
                  "for i = 1, 3 do veltra.node.create{type = veltra.NT_FLOAT, graphOwner = g} end\n"
                  "veltra.nodegraph.create{graphOwner = g}\n"
                  "g:deleteOwnedItems(function(item) return item.isNode end)\n"
                  "local left = g:getOwnedItems()\n"
                  "assert(#left == 1 and left[1].isGraph)\n"
                  "g:deleteOwnedItems()\n"
                  "assert(#g:getOwnedItems() == 0)\n"
                  "-- a filter that destroys the next item: that item is skipped, not used after its end\n"
                  "for i = 1, 4 do veltra.node.create{type = veltra.NT_FLOAT, graphOwner = g, name = 'n' .. i} end\n"
                  "local seen = {}\n"
                  "g:deleteOwnedItems(function(item)\n"
                  "  seen[#seen + 1] = item.name\n"
                  "  for _, other in ipairs(g:getOwnedItems()) do\n"
                  "    if other ~= item then other:destroy() return false end\n"
                  "  end\n"
                  "  return true\n"
                  "end)\n"
                  "assert(table.concat(seen, ',') == 'n1,n3,n4', table.concat(seen, ','))\n"
                  "assert(#g:getOwnedItems() == 1)\n"
                  "fails('stop', g.deleteOwnedItems, g, function() error('stop') end)\n"),
              "");
}

// A standard graph accepts setInputLinkers and setOutputLinkers, but insertInputLinkers gives an
// empty list and removeInputLinkers changes nothing, so the two inputs made at the start are still
// counted at the end.
TEST_F(LuaNodeGraphModuleTest, LinkerFunctionsOnAStandardGraph) {
    // The second input lies at (100, -100) and the output at y = 100, so inputs and outputs are in
    // separate rows. Each refused description lacks or spoils one thing: no label, no type,
    // fromNodeType without fromPinId, an unknown node type. In the last one the pin type 99 is
    // reported as node type 20099, so the message names the linker's node type and not the number
    // the script passed.
    EXPECT_EQ(run("local g = veltra.nodegraph.create{graphOwner = scene}\n"
                  "local made = g:setInputLinkers({{label = 'a', type = veltra.PT_FLOAT}, {label = 'b', type = veltra.PT_INT}})\n"
                  "assert(#made == 2 and made[1].name == 'a' and made[2].nodeType == veltra.NT_IN_INT)\n"
                  "assert(made[2].position[1] == 100 and made[2].position[2] == -100)\n"
                  "local out = g:setOutputLinkers({{label = 'o', type = veltra.PT_FLOAT}})\n"
                  "assert(out[1].isOutputLinker and out[1].position[2] == 100)\n"
                  "assert(#g:insertInputLinkers({{label = 'c', type = veltra.PT_FLOAT}}) == 0)\n"
                  "g:removeInputLinkers({1, 2})\n"
                  "assert(#g:getInputNodes() == 2, 'a standard graph keeps its linkers')\n"
                  "fails('Linker node label is required', g.setInputLinkers, g, {{type = veltra.PT_FLOAT}})\n"
                  "fails('Linker node pin type is required', g.setInputLinkers, g, {{label = 'x'}})\n"
                  "fails('Expecting fromNodeType and fromPinId keys with integer values to reference existing pin info',\n"
                  "      g.setInputLinkers, g, {{label = 'x', fromNodeType = veltra.NT_TEX_MULTIPLY}})\n"
                  "fails('Invalid node type ID specified', g.setInputLinkers, g, {{label = 'x', fromNodeType = 64999}})\n"
                  "fails('Invalid node type (20099)', g.setInputLinkers, g, {{label = 'x', type = 99}})\n"),
              "");
}

TEST_F(LuaNodeGraphModuleTest, ImportReturnsTheVersionAndRefusesADamagedFile) {
    testsupport::TempDir folder;
    const std::filesystem::path scene = std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";
    // Reading and writing in binary mode keeps the bytes as they are, so the shortened copy
    // differs from the sample just by its missing second half.
    std::ifstream in(scene, std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A sample that can't be opened gives an empty text. Stopping here keeps the test from going
    // on with an empty file as its damaged one.
    ASSERT_GT(text.size(), 1000u);
    const std::string truncated = (folder.path() / "truncated.vls").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script opens it.
    std::ofstream(truncated, std::ios::binary) << text.substr(0, text.size() / 2);
    // The paths reach the chunk as globals instead of being pasted into its source, so backslashes
    // or quotes in them need no escaping.
    lua_pushstring(script->state(), scene.string().c_str());
    lua_setglobal(script->state(), "scenePath");
    lua_pushstring(script->state(), truncated.c_str());
    lua_setglobal(script->state(), "truncatedPath");
    testsupport::LogCapture log;
    // The good import, the cut file and the broken string all go to the same root graph. The
    // failed file import has to name the path it was given.
    EXPECT_EQ(run("local r = veltra.nodegraph.createRootGraph()\n"
                  "local version = r:importFromFile(scenePath)\n"
                  "assert(type(version) == 'number' and version > 0, version)\n"
                  "assert(#r:getOwnedItems() > 0)\n"
                  "fails('failed to import \"' .. truncatedPath .. '\"', r.importFromFile, r, truncatedPath)\n"
                  "fails('failed to import string', r.importFromString, r, '<scene', '/')\n"),
              "");
}

}  // namespace
}  // namespace Veltra::luatest
