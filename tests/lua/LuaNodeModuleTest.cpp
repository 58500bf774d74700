// The module veltra.node as scripts use it: creation and its placement rules, handle properties and
// metamethods, pins and connections, index forms and destroyed handles.
#include <gmock/gmock.h>

#include "LuaModuleTestFixture.h"
#include "nodes/Node.h"

namespace Veltra::luatest {
namespace {

using LuaNodeModuleTest = LuaModuleTest;

// These tests create nodes from Lua in the fixture's scene and check them mostly through handles,
// with a few looks at the C++ root graph to confirm what is really there. Pins and attributes are
// counted from 1 in the index forms, so 0 and count + 1 are the two bounds that get tested.
// Handles are compared with ==, which goes by the node behind them, since two handles of one node
// are different Lua values. Wrong arguments are expected to raise Lua errors, with a few calls
// that answer nil or just return instead.
TEST_F(LuaNodeModuleTest, CreateRefusesAMissingOrUnknownType) {
    // Type 0 and a missing type share one message, while a number that no node type has is
    // repeated in its own. An argument that isn't a table is refused as well.
    EXPECT_EQ(run("fails('Node type is nil or NT_UNKNOWN', veltra.node.create, {type = 0, graphOwner = scene})\n"
                  "fails('Node type is nil or NT_UNKNOWN', veltra.node.create, {graphOwner = scene})\n"
                  "fails('Invalid node type (64999)', veltra.node.create, {type = 64999, graphOwner = scene})\n"
                  "fails('Expecting a table with properties.', veltra.node.create, 5)\n"),
              "");
    // Refused calls must not leave a half-made node in the scene, which the Lua messages alone
    // wouldn't show.
    EXPECT_EQ(root.items().size(), 0u);
}

// A node goes either into a graph or into a pin of another node. For a pin, the type created must
// also fit: the pins of the multiply node take NT_TEX_FLOAT, while NT_FLOAT is refused.
TEST_F(LuaNodeModuleTest, CreatePlacesTheNodeInTheGraphOrTheNamedPin) {
    // inPin is given index 1 together with the name of pin 2 and ends up in pin 2, so the name has
    // decided. With the name 'none' and index 0 neither key leads to a pin, and index 99 lies
    // beyond the last one; both cases end in the same error.
    EXPECT_EQ(run("local owner = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = 'owner'}\n"
                  "-- graphOwner wins over pinOwnerNode\n"
                  "local inGraph = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, pinOwnerNode = owner}\n"
                  "assert(inGraph.graphOwned and inGraph.graphOwner == scene)\n"
                  "-- name before id before index\n"
                  "local second = owner:getPinInfoIx(2).name\n"
                  "local inPin = veltra.node.create{type = veltra.NT_TEX_FLOAT, pinOwnerNode = owner, pinOwnerIx = 1,\n"
                  "                                 pinOwnerName = second}\n"
                  "assert(inPin.pinOwned and inPin.pinOwnerNode == owner and inPin.pinOwnerIx == 2, inPin.pinOwnerIx)\n"
                  "assert(owner:getOwnedItemIx(2) == inPin)\n"
                  "fails('No valid pin index, ID or name given to create node in pin', veltra.node.create,\n"
                  "      {type = veltra.NT_TEX_FLOAT, pinOwnerNode = owner, pinOwnerIx = 0, pinOwnerName = 'none'})\n"
                  "fails('No valid pin index, ID or name given to create node in pin', veltra.node.create,\n"
                  "      {type = veltra.NT_TEX_FLOAT, pinOwnerNode = owner, pinOwnerIx = 99})\n"
                  "fails(\"Output type of created node doesn't match pin type\", veltra.node.create,\n"
                  "      {type = veltra.NT_FLOAT, pinOwnerNode = owner, pinOwnerIx = 1})\n"
                  "-- without a name: the type's default name, at (0, 0)\n"
                  "local plain = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene}\n"
                  "assert(plain.name == plain:getNodeInfo().defaultName and plain.name ~= '', plain.name)\n"
                  "assert(plain.position[1] == 0 and plain.position[2] == 0)\n"
                  "local placed = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = 'n',\n"
                  "                                  position = {10, 20}}\n"
                  "assert(placed.name == 'n' and placed.position[1] == 10 and placed.position[2] == 20)\n"),
              "");
}

// Reading and writing treat keys differently: an unknown key reads as nil but raises an error when
// written, and so does a read-only key or a value of the wrong kind.
TEST_F(LuaNodeModuleTest, HandlePropertiesReadAndWriteThroughTheRecord) {
    // Writing type is a special case: 12345 is accepted without an error, yet the node keeps its
    // type. The hash is there for use as a table key, because Lua looks up keys by raw equality
    // and would treat the handles n and again as two keys. The scene has no nodeType since it is a
    // graph, and updateProperties leaves the position at 3 because that key isn't passed.
    EXPECT_EQ(run("local n = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = 'a'}\n"
                  "n.name = 'renamed'\n"
                  "assert(n.name == 'renamed' and n:getProperties().name == 'renamed')\n"
                  "n.type = 12345\n"
                  "assert(n.type == veltra.NT_FLOAT and n.nodeType == veltra.NT_FLOAT)\n"
                  "n.position = {3, 4}\n"
                  "assert(n.position[1] == 3 and n.position[2] == 4)\n"
                  "fails('Key is not writable', function() n.isNode = false end)\n"
                  "fails('No such key', function() n.nothing = 1 end)\n"
                  "fails('No such key', function() n[true] = 1 end)\n"
                  "fails('Wrong data type for key', function() n.name = 5 end)\n"
                  "assert(n.nothing == nil and n.isNode == true and n.isGraph == false)\n"
                  "assert(#n.attributeNames == n:getAttributeCount())\n"
                  "-- two handles of one node\n"
                  "local again = scene:findItemsByName('renamed')[1]\n"
                  "assert(again == n and again.hash == n.hash and rawequal(again, n) == false)\n"
                  "local keyed = {[n.hash] = 1}\n"
                  "assert(keyed[again.hash] == 1)\n"
                  "assert(scene.nodeType == nil and scene.graphType == veltra.GT_STANDARD)\n"
                  "n:updateProperties{name = 'updated'}\n"
                  "assert(n.name == 'updated' and n.position[1] == 3, 'only the given keys change')\n"),
              "");
}

// A connection that would close a loop is refused, whether the pin is given by index or by name.
TEST_F(LuaNodeModuleTest, ConnectionsAreCheckedForCycles) {
    // First a goes into pin 1 of b, and connectToIx returns the connected node. From then on b as
    // input of a would make a feed itself, so both forms fail and name the two nodes. The scene is
    // refused as an input because it is a graph handle. Pin 9 raises an error on connecting,
    // whereas disconnecting a bad pin does not.
    EXPECT_EQ(run("local a = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = 'a'}\n"
                  "local b = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = 'b'}\n"
                  "assert(veltra.node.connectToIx(b, 1, a) == a)\n"
                  "assert(b:getConnectedNodeIx(1) == a and b:getInputNodeIx(1) == a)\n"
                  "local destinations = a:getDestinationNodes()\n"
                  "assert(#destinations == 1 and destinations[1].node == b)\n"
                  "assert(destinations[1].pin == b:getPinInfoIx(1).name)\n"
                  "fails('Can\\'t connect node \"a\" to node \"b\"', a.connectToIx, a, 1, b)\n"
                  "fails('Can\\'t connect node \"a\" to node \"b\"', a.connectTo, a, a:getPinInfoIx(2).name, b)\n"
                  "fails('veltra.node expected', a.connectToIx, a, 1, scene)\n"
                  "fails('Invalid pin for node \"b\"', b.connectToIx, b, 9, a)\n"
                  "b:disconnectIx(1)\n"
                  "assert(b:getConnectedNodeIx(1) == nil)\n"
                  "b:disconnectIx(99)  -- the node reports the bad index; no Lua error\n"),
              "");
}

// An index of 0 gives the short 'invalid index', while one past the end gives a message with the
// item's name.
TEST_F(LuaNodeModuleTest, IndexFormsCheckTheirBounds) {
    testsupport::LogCapture log;
    // getAttributeIx without an index means the first attribute, so its result is compared with
    // the one fetched by that attribute's id. Bounds are built from getAttributeCount and
    // getPinCount, so the test holds however many a node type has. The trailing nil for
    // setAttribute is refused because it counts as a given argument that should be a boolean.
    EXPECT_EQ(run("local v = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = 'v'}\n"
                  "local m = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = 'm'}\n"
                  "v:setAttribute(veltra.A_VALUE, {1, 2, 3})\n"
                  "local first = v:getAttributeIx()\n"
                  "local named = v:getAttribute(v:getAttributeInfoIx(1).id)\n"
                  "assert(#first == #named and first[1] == named[1])\n"
                  "fails('invalid index', v.getAttributeIx, v, 0)\n"
                  "fails('invalid index', v.getRawArrayAttributeIx, v, 0)\n"
                  "fails('Invalid attribute for item \"v\"', v.getAttributeInfoIx, v, v:getAttributeCount() + 1)\n"
                  "fails('Invalid attribute for item \"v\"', v.setAttributeIx, v, v:getAttributeCount() + 1, 1)\n"
                  "fails('Invalid pin for node \"m\"', m.getPinValueIx, m, m:getPinCount() + 1)\n"
                  "fails('Invalid pin for node \"m\"', m.getConnectedNodeIx, m, m:getPinCount() + 1)\n"
                  "fails('invalid index', m.getPinInfoIx, m, 0)\n"
                  "fails('boolean expected', v.setAttribute, v, veltra.A_VALUE, {1, 2, 3}, nil)\n"
                  "assert(m:getPinCount() == #m.pinNames)\n"),
              "");
}

// A handle can outlive its node, so each call has to check that the node still exists before using
// it.
TEST_F(LuaNodeModuleTest, ADestroyedNodesHandleFailsEveryCall) {
    // The functions are taken from the module table, so they can be called with the dead handle
    // without looking up a key on it. A second destroy fails like the others, and so does reading
    // a property.
    EXPECT_EQ(run("local n = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene}\n"
                  "n:destroy()\n"
                  "for _, f in ipairs{veltra.node.getProperties, veltra.node.getPinCount, veltra.node.destroy,\n"
                  "                   veltra.node.evaluate, veltra.node.getAttributeIx} do\n"
                  "  fails('node is already destroyed.', f, n)\n"
                  "end\n"
                  "fails('node is already destroyed.', function() return n.name end)\n"),
              "");
    // The node has really left the graph; it isn't just the handle that was marked as dead.
    EXPECT_EQ(root.items().size(), 0u);
}

// The pin gets a node of its own, and t stays a separate node in the scene.
TEST_F(LuaNodeModuleTest, CopyFromMakesThePinOwnACopy) {
    // A source whose type doesn't fit the pin gives nil here, whereas veltra.node.create raises an
    // error for the same mismatch.
    EXPECT_EQ(run("local m = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = 'm'}\n"
                  "local t = veltra.node.create{type = veltra.NT_TEX_FLOAT, graphOwner = scene, name = 't'}\n"
                  "local copy = m:copyFromIx(1, t)\n"
                  "assert(copy ~= nil and copy ~= t and copy.pinOwned and m:getOwnedItemIx(1) == copy)\n"
                  "assert(m:copyFromIx(1, veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene}) == nil)\n"),
              "");
}

}  // namespace
}  // namespace Veltra::luatest
