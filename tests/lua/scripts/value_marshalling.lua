-- Property records read from and pushed as tables (readRecord reads into a record of i, f, b, s, ro, arr,
-- fn and node, and pushes the record back).
local function fails(expected, f, ...)
  local ok, message = pcall(f, ...)
  assert(not ok, "expected the error: " .. expected)
  assert(string.find(message, expected, 1, true), "got: " .. tostring(message))
end

local r = readRecord({i = 2.7})
assert(r.i == 2, "2.7 is cut to 2")
assert(readRecord({i = -2.7}).i == -2, "-2.7 is cut to -2")
fails('Expected number for key "i" but got string instead.', readRecord, {i = "5"})
fails('Expected boolean for key "b" but got number instead.', readRecord, {b = 0})
fails('Expected string for key "s" but got number instead.', readRecord, {s = 5})
fails("Expecting a table with properties.", readRecord, 5)
fails('Invalid table for key "arr"', readRecord, {arr = 5})
fails('Invalid table for key "arr"', readRecord, {arr = {1, "x"}})

local unchanged = readRecord({ro = 10, unknown = 1, [1] = 4})
assert(unchanged.ro == 3 and unchanged.i == 7 and unchanged.s == "text", "unknown and read-only keys change nothing")
assert(math.abs(readRecord({f = 0.1}).f - 0.1) < 1e-7, "float")

local a = readRecord({arr = {4, 5, 6}}).arr
assert(#a == 3 and a[1] == 4 and a[2] == 5 and a[3] == 6, "three elements")
assert(#readRecord({arr = {}}).arr == 0, "{} is empty")
assert(#readRecord({arr = {x = 1}}).arr == 0, "{x = 1} is empty")
local mixed = readRecord({arr = {1, 2, x = 3}}).arr
assert(#mixed == 2 and mixed[1] == 1 and mixed[2] == 2, "the sequence part")

local t = {}
t[3] = 30; t[1] = 10; t[2] = 20
local ordered = readRecord({arr = t}).arr
assert(ordered[1] == 10 and ordered[2] == 20 and ordered[3] == 30, "read in key order")

local pushed = readRecord({})
assert(pushed.node == nil and pushed.fn == nil, "null node and unset function are absent")
assert(type(readRecord({node = valueNode}).node) == "userdata", "node handles")
fails('Expected userdata for key "node" but got table instead.', readRecord, {node = {}})
