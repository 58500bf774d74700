-- What a graph script sees of its environment.
assert(veltra.scriptingMode == 1, "scriptingMode")
assert(veltra.gui == nil, "no gui module")
assert(type(veltra.scriptgraph) == "table", "scriptgraph module")
assert(veltra.benchmark == nil, "benchmark only while it runs")
assert(io == nil and ffi == nil and debug == nil and jit == nil, "no io, ffi, debug or jit")
assert(not pcall(require, "ffi"), "ffi cannot be required")
assert(not pcall(require, "io"), "io cannot be required")
assert(package.loadlib == nil and package.cpath == "", "no native loading")
assert(#package.loaders == 3, "preload, veltraLoader and the Lua path searcher")
assert(os.execute == nil and os.remove == nil and os.getenv == nil, "os is time, clock and date")
assert(type(os.time()) == "number" and type(os.clock()) == "number" and type(os.date()) == "string", "os")
assert(require("os").execute == nil, "package.loaded holds the reduced os")
assert(type(bit.band) == "function" and type(string.format) == "function", "bit and string")
assert(arg == nil, "no arguments")
assert(dofile == nil and loadfile == nil, "no file loading")
-- Bytecode is refused whole and damaged byte by byte: LuaJIT does not verify it.
local code = string.dump(function(a) return a + 1 end)
assert(not loadstring(code) and not load(code) and not load(code, "c", "b"), "no bytecode")
for i = 1, #code do
  local damaged = code:sub(1, i - 1) .. string.char((code:byte(i) + 1) % 256) .. code:sub(i + 1)
  local chunk = loadstring(damaged)
  if chunk then pcall(chunk, 1) end
end
assert(loadstring("return 1")() == 1 and load("return 2", "c")() == 2, "text chunks")
assert(load("return x", "c", "bt", {x = 3})() == 3, "load keeps its environment")
-- The state's memory is bounded: a growing string ends with Lua's own error.
local grown, message = pcall(function() local s = "x" while true do s = s .. s end end)
assert(not grown and message:find("not enough memory"), "memory bound: " .. tostring(message))
collectgarbage()
return {}
