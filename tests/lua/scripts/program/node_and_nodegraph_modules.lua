-- The node and nodegraph modules on a root graph of the script's own, with nothing but the program: creation
-- and placement, handle properties, connections and their cycle check, searches, copies and destruction.
local function fails(expected, f, ...)
  local ok, message = pcall(f, ...)
  assert(not ok, "expected the error: " .. expected)
  assert(string.find(message, expected, 1, true), "expected " .. expected .. ", got: " .. tostring(message))
end

local scene = veltra.nodegraph.createRootGraph("scene")
assert(scene.name == "scene" and scene.isGraph and not scene.isNode, "a root graph of its own")

fails("Node type is nil or NT_UNKNOWN", veltra.node.create, {graphOwner = scene})
fails("Invalid node type (64999)", veltra.node.create, {type = 64999, graphOwner = scene})
fails("Expecting a table with properties.", veltra.node.create, 5)

local owner = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = "owner"}
local inPin = veltra.node.create{type = veltra.NT_TEX_FLOAT, pinOwnerNode = owner, pinOwnerIx = 1}
assert(inPin.pinOwned and inPin.pinOwnerNode == owner and owner:getOwnedItemIx(1) == inPin, "owned by the pin")
fails("Output type of created node doesn't match pin type", veltra.node.create,
      {type = veltra.NT_FLOAT, pinOwnerNode = owner, pinOwnerIx = 2})

local n = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = "a", position = {10, 20}}
assert(n.position[1] == 10 and n.position[2] == 20, "placed")
n.name = "renamed"
assert(n.name == "renamed" and n:getProperties().name == "renamed", "renamed through the record")
fails("Key is not writable", function() n.isNode = false end)
fails("No such key", function() n.nothing = 1 end)
local again = scene:findItemsByName("renamed")[1]
assert(again == n and again.hash == n.hash, "two handles of one node")
n:updateProperties{name = "updated"}
assert(n.name == "updated" and n.position[1] == 10, "only the given keys change")

local a = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = "ma"}
local b = veltra.node.create{type = veltra.NT_TEX_MULTIPLY, graphOwner = scene, name = "mb"}
assert(veltra.node.connectToIx(b, 1, a) == a, "connected")
assert(b:getConnectedNodeIx(1) == a and b:getInputNodeIx(1) == a, "b reads a")
local destinations = a:getDestinationNodes()
assert(#destinations == 1 and destinations[1].node == b, "a feeds b")
assert(not pcall(veltra.node.connectToIx, a, 1, b), "a cycle is refused")

local group = veltra.nodegraph.create{type = veltra.GT_STANDARD, graphOwner = scene, name = "group"}
assert(group.graphType == veltra.GT_STANDARD and group.graphOwner == scene, "a nested graph")
veltra.node.create{type = veltra.NT_FLOAT, graphOwner = group, name = "inside"}
assert(#scene:findItemsByName("inside", true) == 1 and #scene:findItemsByName("inside", false) == 0,
       "the search goes down only when asked")
local copies = group:copyFrom(scene:findItemsByName("updated"))
assert(#copies == 1 and copies[1].graphOwner == group, "copied into the group")

local count = #scene:getOwnedItems()
n:destroy()
assert(#scene:getOwnedItems() == count - 1, "destroyed")
fails("node is already destroyed.", function() return n.name end)
scene:destroy()
