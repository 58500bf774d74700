-- Animators on the fixture node's float attribute and float array, and the values behind pins.
local function fails(expected, f, ...)
  local ok, message = pcall(f, ...)
  assert(not ok, "expected the error: " .. expected)
  assert(string.find(message, expected, 1, true), "got: " .. tostring(message))
end
local FLOAT, ARRAY = veltra.A_ASPECT_RATIO, veltra.A_HAIR_THICKNESS

assert(select("#", getAnim(bridge, FLOAT)) == 0, "no animator, no results")
fails("Time difference exceeding the period", setAnim, bridge, FLOAT, {0, 1}, {1, 2}, 1, 1)
setAnim(bridge, FLOAT, {0, 0.5}, {1, 2}, 1, 1)
fails("Time difference exceeding the period", setAnim, bridge, FLOAT, 0, {1}, 1, -1)
fails("First sample time exceeds end time", setAnim, bridge, FLOAT, {1, 2}, {1, 2}, 3, 0, 0.5)
setAnim(bridge, FLOAT, {1, 2}, {1, 2}, 3, 0)
setAnim(bridge, FLOAT, {1, 2}, {1, 2}, 2, 0)
setAnim(bridge, FLOAT, "1", {5}, 1, 0)
assert(getAnim(bridge, FLOAT)[1] == 1, "a numeric text is one time")
for _, bad in ipairs({4, -1, 0}) do
  fails("Invalid animation type", setAnim, bridge, FLOAT, {0}, {1}, bad, 0)
end
fails("Number of times can't be less than 0", setAnim, bridge, ARRAY, {0}, {1}, 3, 0, nil, -1)
fails("invalid value type for the given attribute.", setAnim, bridge, FLOAT, {0}, {true}, 3, 0)

setAnim(bridge, FLOAT, {2, 1}, {20, 10}, 3, 0)
local times, period, values, isArray, numTimes = getAnim(bridge, FLOAT)
assert(times[1] == 1 and times[2] == 2, "times sorted")
assert(values[1] == 10 and values[2] == 20, "each value stays with its time")
assert(type(period) == "number" and isArray == false and numTimes == 0, "single-valued animator")

setAnim(bridge, ARRAY, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, 3, 0, nil, 0)
times, period, values, isArray, numTimes = getAnim(bridge, ARRAY)
assert(#times == 6 and #values == 6 and isArray == true and numTimes == 6, "one element over six values")

fails("(2)", setAnim, bridge, FLOAT, {0, 1, 2}, {1, 2}, 3, 0)
times, period, values = getAnim(bridge, FLOAT)
assert(#times == 2 and values[1] == 10, "a refused animator leaves the attribute as it was")
fails("(4)", setAnim, bridge, ARRAY, {0, 1, 2}, {1, 2, 3, 4}, 3, 0, nil, 3)

-- Pins: forms by the pin's description, refusals by type.
assert(getPin(bridge, "amount") == 0.5, "a one-dimensional float pin")
setPin(bridge, veltra.P_AMOUNT, 0.25)
assert(getPin(bridge, veltra.P_AMOUNT) == 0.25, "written through the pin's value node")
assert(getPin(bridge, veltra.P_BUMP) == nil, "dimension 4 reads nil")
local texture = getPin(bridge, veltra.P_DIFFUSE)
assert(type(texture) == "table" and #texture == 3, "texture pins read three numbers")
fails("Cannot set connected attribute via pin.", setPin, bridge, veltra.P_OPACITY, "x")
assert(getPin(bridge, veltra.P_OPACITY) == "", "a text pin reads its text")
fails("Cannot set connected attribute via pin.", setPin, bridge, veltra.P_AMOUNT, {1, 2, 3, 4})
fails("Cannot get connected attribute via the input pin of a linker node.", getPin, linker, 0 + veltra.P_INPUT)
fails('No pin "nothing" in nodes with type', getPin, bridge, "nothing")
fails("No pin P_ROUGHNESS in nodes with type", getPin, bridge, veltra.P_ROUGHNESS)
