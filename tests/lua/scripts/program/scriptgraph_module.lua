-- veltra.scriptgraph in a real scripted graph: the script object check, the input linkers locked outside
-- onEvaluate, the icon's image type, time evaluation with timeWasChanged, and the renderjobgraph defaults.
-- The graph script reports through its stored data, which this stand-alone script reads back.
local scene = veltra.nodegraph.createRootGraph()
local graph = veltra.nodegraph.create{type = veltra.GT_SCRIPTED, graphOwner = scene, name = "scripted"}
local script = [[
local function message(f, ...)
  local ok, text = pcall(f, ...)
  return ok and "no error" or text
end
return {
  onInit = function(self, g)
    local s = self._storage
    s.plain = message(veltra.scriptgraph.timeWasChanged, {})
    s.initInfo = message(self.setInputInfo, self, g, {})
    s.initLinkers = message(self.setInputLinkers, self, {})
    s.hdrIcon = message(self.setIcon, self, veltra.image.create{size = {1, 1}, type = veltra.image.HDR_RGBA or 2})
    s.monoIcon = message(self.setIcon, self, veltra.image.create{size = {1, 1}, type = 1})
    self:setIcon(veltra.image.create{size = {2, 2}, type = 0})
    s.nilIcon = message(self.setIcon, self, nil)
    s.jobDefaults = tostring(veltra.renderjobgraph.onIterate(self, g, 1)) .. "," ..
                    tostring(veltra.renderjobgraph.onSaveRenderedFrame(self, g))
    self:setEvaluateTimeChanges(0)
    return true
  end,
  onEvaluate = function(self, g)
    local s = self._storage
    s.evaluations = (s.evaluations or 0) + 1
    s.time = tostring(self:timeWasChanged())
    self:setInputLinkers({{label = "a", type = veltra.PT_FLOAT}})
    s.linkers = #g:getInputNodes()
    return true
  end}
]]
veltra.nodegraph.setAttribute(graph, veltra.A_SCRIPT, script)
veltra.nodegraph.evaluate(graph)

local function stored()
  return veltra.nodegraph.getAttribute(graph, veltra.A_SCRIPT_STORAGE)
end
local function has(text)
  assert(string.find(stored(), text, 1, true), "expected '" .. text .. "' in " .. stored())
end
has("expecting script object")
has("You can only update the input linkers of a scripted graph in the evaluate function.")
has("You can only rearrange the input linkers of a scripted graph in the evaluate function.")
assert(select(2, string.gsub(stored(), "low dynamic range RGBA image expected", "")) == 2, stored())
has("no error")
has("true,false")
assert(#graph:getInputNodes() == 1, "onEvaluate laid out its linker")
local before = tonumber(string.match(stored(), "evaluations[^%d]*(%d+)"))
assert(before and before >= 1, stored())
scene:updateTime(2.5)
local after = tonumber(string.match(stored(), "evaluations[^%d]*(%d+)"))
assert(after == before + 1, "a time change evaluates again: " .. stored())
assert(string.find(stored(), "time[^%a]*true"), "timeWasChanged is true: " .. stored())
scene:destroy()
print("scriptgraph module ok")
