-- What a stand-alone script sees of its environment; run with the arguments "a" and "b".
assert(veltra.scriptingMode == 0, "scriptingMode")
assert(veltra.STANDALONE == 0 and veltra.GRAPH == 1, "luaScriptType constants")
assert(veltra.BEAUTY == 0, "BEAUTY directly in veltra is the renderPassId value")
assert(veltra.renderPassGroupId.BEAUTY == 1, "BEAUTY in its group table")
assert(veltra.pinType.PT_FLOAT == veltra.PT_FLOAT, "constants twice")
assert(type(veltra.gui) == "table", "gui module")
assert(type(veltra.gui.eventType) == "table", "gui enums")
assert(veltra.scriptgraph == nil, "no scriptgraph module")
assert(veltra.benchmark == nil, "benchmark only while it runs")
assert(arg[0] == "a" and arg[1] == "b" and arg.n == 2, "arguments")
assert(type(io) == "table" and type(ffi) == "nil" and type(require("ffi")) == "table", "every library")
assert(type(os.execute) == "function" and type(dofile) == "function" and type(loadfile) == "function", "os and files")
assert(loadstring(string.dump(function() return 5 end))() == 5, "bytecode loads")
assert(package.loaders[2] == veltraLoader, "the package loader in slot 2")
assert(getmetatable(debug.getregistry()["veltra.gui"]) == nil and debug.getregistry()["veltra.gui"] ~= nil,
       "gui metatable")
return 7
