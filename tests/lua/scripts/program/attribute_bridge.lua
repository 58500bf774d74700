-- Attribute, animator and pin values and property records as a script reads and writes them through the
-- node module, on nodes of a root graph of the script's own, with nothing but the program.
local function fails(expected, f, ...)
  local ok, message = pcall(f, ...)
  assert(not ok, "expected the error: " .. expected)
  assert(string.find(message, expected, 1, true), "expected " .. expected .. ", got: " .. tostring(message))
end
local function same(x, y, what)
  assert(#x == #y, what .. ": lengths " .. #x .. " and " .. #y)
  for i = 1, #x do assert(math.abs(x[i] - y[i]) < 1e-6, what .. ": element " .. i) end
end

local scene = veltra.nodegraph.createRootGraph()
local value = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = "value"}

-- A_VALUE is AT_FLOAT3: the float2 and float setters write only their components.
veltra.node.setAttribute(value, veltra.A_VALUE, {1, 2, 3})
same(veltra.node.getAttribute(value, veltra.A_VALUE), {1, 2, 3}, "float3")
veltra.node.setAttribute(value, "value", {4, 5})
same(value:getAttribute(veltra.A_VALUE), {4, 5, 3}, "float2 setter")
veltra.node.setAttribute(value, veltra.A_VALUE, 1.5)
same(value:getAttribute(veltra.A_VALUE), {1.5, 5, 3}, "float setter")
fails("unsupported attribute type: AT_FLOAT3, or value argument is of the wrong type", veltra.node.setAttribute,
      value, veltra.A_VALUE, true)
fails('No attribute "nothing" found', veltra.node.getAttribute, value, "nothing")

-- Animators: none at first, then times sorted with their values.
assert(select("#", veltra.node.getAnimator(value, veltra.A_VALUE)) == 0, "no animator, no results")
veltra.node.setAnimator(value, veltra.A_VALUE, {2, 1}, {{2, 2, 2}, {1, 1, 1}}, 0)
local times, period, values, isArray = veltra.node.getAnimator(value, veltra.A_VALUE)
assert(times[1] == 1 and times[2] == 2, "times sorted")
same(values[1], {1, 1, 1}, "each value stays with its time")
assert(type(period) == "number" and isArray == false, "a single-valued animator")
veltra.node.clearAnimator(value, veltra.A_VALUE)
assert(select("#", veltra.node.getAnimator(value, veltra.A_VALUE)) == 0, "cleared")

-- Pin values: the camera's focal length (millimetres), written and read back through the value behind it.
local camera = veltra.node.create{type = veltra.NT_CAM_THINLENS, graphOwner = scene, name = "camera"}
assert(camera:getPinInfo("focalLength").type == veltra.PT_FLOAT, "a float pin")
veltra.node.setPinValue(camera, "focalLength", 85)
local read = veltra.node.getPinValue(camera, "focalLength")
if type(read) == "table" then read = read[1] end
assert(math.abs(read - 85) < 1e-4, "the pin's value: " .. tostring(read))
fails('Invalid pin for node "camera"', veltra.node.getPinValueIx, camera, camera:getPinCount() + 1)

-- Property records: the node's record as a table, and the keys a script may write.
local properties = value:getProperties()
assert(properties.name == "value" and properties.isNode == true and properties.graphOwner == scene, "the record")
fails("Expecting a table with properties.", veltra.node.updateProperties, value, 5)
value:updateProperties{position = {7, 8}}
assert(value.position[1] == 7 and value.position[2] == 8, "written through the record")
scene:destroy()
