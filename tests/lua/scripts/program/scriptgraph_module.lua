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
-- The value stored under one key of the stored data (JSON: an array of [key, value] pairs): a string with its
-- escapes undone, or the text of a number or boolean; nil when the key is not there.
local function field(key)
  local text = stored()
  local _, last = string.find(text, '%["' .. key .. '",%s*')
  if not last then return nil end
  local i = last + 1
  if string.sub(text, i, i) ~= '"' then return string.match(text, "^[%w%.%-+]+", i) end
  local out, escapes = {}, {n = "\n", t = "\t", r = "\r", b = "\b", f = "\f"}
  i = i + 1
  while i <= #text do
    local c = string.sub(text, i, i)
    if c == '"' then return table.concat(out) end
    if c == "\\" then
      i = i + 1
      c = string.sub(text, i, i)
      c = escapes[c] or c
    end
    out[#out + 1] = c
    i = i + 1
  end
  error("unterminated string under " .. key .. " in " .. text)
end
-- The key's value holds text (an error message may carry the script's position in front of it).
local function holds(key, text)
  local value = field(key)
  assert(value and string.find(value, text, 1, true), key .. ": expected '" .. text .. "', got " .. tostring(value))
end
local function is(key, expected)
  assert(field(key) == expected, key .. ": expected '" .. expected .. "', got " .. tostring(field(key)))
end
holds("plain", "expecting script object")
holds("initInfo", "You can only update the input linkers of a scripted graph in the evaluate function.")
holds("initLinkers", "You can only rearrange the input linkers of a scripted graph in the evaluate function.")
holds("hdrIcon", "low dynamic range RGBA image expected")
holds("monoIcon", "low dynamic range RGBA image expected")
is("nilIcon", "no error")
is("jobDefaults", "true,false")
is("linkers", "1")
assert(#graph:getInputNodes() == 1, "onEvaluate laid out its linker")
local before = tonumber(field("evaluations"))
assert(before and before >= 1, stored())
scene:updateTime(2.5)
local after = tonumber(field("evaluations"))
assert(after == before + 1, "a time change evaluates again: " .. stored())
is("time", "true")
scene:destroy()
print("scriptgraph module ok")
