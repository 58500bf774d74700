-- The values behind a scripted graph's input linkers: inputWasChanged names only the edited input, and
-- getInputValue and setInputValue reach the value the scene feeds into the graph.
local scene = veltra.nodegraph.createRootGraph()
local graph = veltra.nodegraph.create{type = veltra.GT_SCRIPTED, graphOwner = scene, name = "scripted"}
local script = [[
return {
  onEvaluate = function(self, g)
    local linkers = self:setInputLinkers({{label = "a", type = veltra.PT_FLOAT}, {label = "b", type = veltra.PT_FLOAT}})
    local s = self._storage
    s.changed = (self:inputWasChanged(linkers[1]) and "a" or "") .. (self:inputWasChanged(linkers[2]) and "b" or "")
    s.valueB = self:getInputValue(linkers[2])
    self.plainNode = self.plainNode or veltra.node.create{type = veltra.NT_FLOAT, name = "plain"}
    local ok, text = pcall(self.inputWasChanged, self, self.plainNode)
    s.notLinker = ok and "no error" or text
    return true
  end}
]]
veltra.nodegraph.setAttribute(graph, veltra.A_SCRIPT, script)
veltra.nodegraph.evaluate(graph)
local linkers = graph:getInputNodes()
assert(#linkers == 2, "two linkers")
local valueA = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = "value a"}
local valueB = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = "value b"}
linkers[1]:connectTo(veltra.P_INPUT, valueA)
linkers[2]:connectTo(veltra.P_INPUT, valueB)
veltra.nodegraph.evaluate(graph)

local function stored() return veltra.nodegraph.getAttribute(graph, veltra.A_SCRIPT_STORAGE) end
valueB:setAttribute(veltra.A_VALUE, 2.5)
assert(string.find(stored(), '["changed", "b"]', 1, true), "only b changed: " .. stored())
assert(string.find(stored(), '["valueB", [[1, 2.5]', 1, true), "the value behind b: " .. stored())
valueA:setAttribute(veltra.A_VALUE, 1.5)
assert(string.find(stored(), '["changed", "a"]', 1, true), "only a changed: " .. stored())
assert(string.find(stored(), "expecting an input linker node", 1, true), stored())
scene:destroy()
print("scriptgraph inputs ok")
