-- Attribute values on a real value node (A_VALUE is AT_FLOAT3) and on the fixture node type.
local function fails(expected, f, ...)
  local ok, message = pcall(f, ...)
  assert(not ok, "expected the error: " .. expected)
  assert(string.find(message, expected, 1, true), "got: " .. tostring(message))
end
local function same(a, b, what)
  assert(#a == #b, what .. ": lengths " .. #a .. " and " .. #b)
  for i = 1, #a do assert(math.abs(a[i] - b[i]) < 1e-6, what .. ": element " .. i) end
end

setAttr(valueNode, "value", {1, 2, 3})
same(getAttr(valueNode, "value"), {1, 2, 3}, "float3")
-- The float2 and float setters write only their components: the others keep what the float3 setter wrote.
setAttr(valueNode, "value", {4, 5})
same(getAttr(valueNode, "value"), {4, 5, 3}, "float2 setter")
setAttr(valueNode, "value", 1.5)
same(getAttr(valueNode, "value"), {1.5, 5, 3}, "float setter")
fails("unsupported attribute type: AT_FLOAT3, or value argument is of the wrong type", setAttr, valueNode, "value",
      {1, 2, 3, 4, 5})
fails("unsupported attribute type: AT_FLOAT3, or value argument is of the wrong type", setAttr, valueNode, "value",
      true)
assert(getAttr(valueNode, "185")[1] == 1.5, '"185" is the id A_VALUE')
fails("No attribute A_HAIR_THICKNESS found.", getAttr, valueNode, veltra.A_HAIR_THICKNESS)
fails('No attribute "nothing" found', getAttr, valueNode, "nothing")

-- AT_INT4 arrays can be read and animated, not set; single bytes have no Lua form.
fails("unsupported attribute type: AT_INT4", setAttr, bridge, veltra.A_CAM_ORBIT_MOUSE_BUTTON, {{1, 2, 3, 4}})
assert(#getAttr(bridge, veltra.A_CAM_ORBIT_MOUSE_BUTTON) == 0, "an empty int4 array")
setAnim(bridge, veltra.A_CAM_ORBIT_MOUSE_BUTTON, {0}, {{1, 2, 3, 4}}, 3, 0, nil, 1)
assert(select("#", getAnim(bridge, veltra.A_CAM_ORBIT_MOUSE_BUTTON)) == 5, "int4 arrays animate")
fails("unsupported attribute type: AT_BYTE, or value argument is of the wrong type", setAttr, bridge,
      veltra.A_EXECUTE, 1)
fails("unsupported attribute type: AT_BYTE", getAttr, bridge, veltra.A_EXECUTE)

setAttr(bridge, veltra.A_BACKGROUND_IMAGE_PATH, {300, 1})
local bytes = getAttr(bridge, veltra.A_BACKGROUND_IMAGE_PATH)
assert(bytes[1] == 44 and bytes[2] == 1, "bytes keep their low 8 bits")
setAttr(bridge, veltra.A_HAIR_THICKNESS, {0.5, 1.5})
assert(#getAttr(bridge, veltra.A_HAIR_THICKNESS) == 2, "float array")
setAttr(bridge, veltra.A_HAIR_THICKNESS, {})
assert(#getAttr(bridge, veltra.A_HAIR_THICKNESS) == 0, "an empty table empties the array")
setAttr(bridge, veltra.A_MATERIAL_NAMES, {"a", 7})
local names = getAttr(bridge, veltra.A_MATERIAL_NAMES)
assert(names[1] == "a" and names[2] == "7", "texts, numbers in their text form")

-- The typed array checks.
fails("Expecting regular array as argument 3", intArray, 0, 0, {1, 2, nil, 4})
fails("Expecting regular array as argument 3", intArray, 0, 0, 5)
fails("Expecting regular array as argument 3", intArray, 0, 0, {[2] = 1})
fails("number expected, got string", intArray, 0, 0, {1, 2, x = 3})
fails("number expected, got string", intArray, 0, 0, {1, "x"})  -- the buffer is freed as the error unwinds
fails("Expecting a 3x4 matrix argument.", setAttr, bridge, veltra.A_CAM_DOLLY_MOUSE_BUTTON, {1})
local t = {}
t[3] = 3; t[1] = 1; t[2] = 2
local read = intArray(0, 0, t)
assert(read[1] == 1 and read[2] == 2 and read[3] == 3, "read in key order")

-- Raw arrays: the attribute's own storage, copied by the item when written.
local matrices = getRaw(bridge, veltra.A_CAM_DOLLY_MOUSE_BUTTON)
assert(matrices.elementSize == 48 and matrices.length == 0, "matrix elements are 48 bytes")
assert(getRaw(bridge, veltra.A_MATERIAL_NAMES).elementSize == 8, "texts are pointers")
fails("attribute doesn't have an array value", getRaw, bridge, veltra.A_ASPECT_RATIO)
fails("attribute is not an array value", setRaw, bridge, veltra.A_ASPECT_RATIO, {})
fails("unsupported attribute type: AT_INT4", setRaw, bridge, veltra.A_CAM_ORBIT_MOUSE_BUTTON, {length = 0})
local ffi = require("ffi")
setAttr(bridge, veltra.A_HAIR_THICKNESS, {1, 2, 3})
local raw = getRaw(bridge, veltra.A_HAIR_THICKNESS)
assert(raw.length == 3 and raw.elementSize == 4 and type(raw.ptr) == "userdata", "raw handle")
assert(ffi.cast("float*", raw.ptr)[1] == 2, "the handle points at the attribute's storage")
setRaw(bridge, veltra.A_HAIR_VERTEX_SPEED, raw)
ffi.cast("float*", raw.ptr)[0] = 9
same(getAttr(bridge, veltra.A_HAIR_VERTEX_SPEED), {1, 2, 3}, "the item keeps its own copy")
