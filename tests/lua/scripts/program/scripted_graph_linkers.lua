-- A scripted graph made by a stand-alone script runs its own graph script when evaluated: its onEvaluate
-- lays out the input linkers, whose names, types and order the stand-alone script then reads.
local scene = veltra.nodegraph.createRootGraph()
local graph = veltra.nodegraph.create{type = veltra.GT_SCRIPTED, graphOwner = scene, name = "scripted"}
local script = [[
return {
  onInit = function(self, g) self._storage.initialised = true end,
  onEvaluate = function(self, g)
    g:setInputLinkers({{label = "a", type = veltra.PT_FLOAT}, {label = "b", type = veltra.PT_INT},
                       {label = "c", type = veltra.PT_BOOL}})
    g:insertInputLinkers({{label = "new", type = veltra.PT_FLOAT}}, 2)
    g:removeInputLinkers({3, 3})
    return true
  end}
]]
veltra.nodegraph.setAttribute(graph, veltra.A_SCRIPT, script)
veltra.nodegraph.evaluate(graph)
local names = {}
for _, linker in ipairs(graph:getInputNodes()) do names[#names + 1] = linker.name end
assert(table.concat(names, ",") == "a,new,c", table.concat(names, ","))
assert(graph:getInputNodes()[1].nodeType == veltra.NT_IN_FLOAT, "a float linker")
assert(veltra.nodegraph.getAttribute(graph, veltra.A_EXECUTE) == 0, "the request is done")
assert(string.find(veltra.nodegraph.getAttribute(graph, veltra.A_SCRIPT_STORAGE), "initialised", 1, true),
       "the script's stored data")
scene:destroy()
