-- @author VeltraRender
-- @description Render job: renders every connected render target once, one frame each.
-- @version 1.0
--
-- The graph offers one render target input more than are connected. Frame i renders the i-th connected
-- render target; each finished frame is saved into the job's output folder.

local utils = require "veltra_render_utils_lua"

local job = {_name = "Batch render job"}

-- The connected render targets, in linker order.
local function connectedTargets(graph)
    local targets = {}
    for _, linker in ipairs(graph:getInputNodes()) do
        local node = linker:getInputNode(veltra.P_INPUT)
        if node ~= nil then targets[#targets + 1] = node end
    end
    return targets
end

function job:onEvaluate(graph)
    local last = 0
    for i, linker in ipairs(graph:getInputNodes()) do
        if linker:getInputNode(veltra.P_INPUT) ~= nil then last = i end
    end
    local linkers = {}
    for i = 1, last + 1 do linkers[i] = {label = "Render target " .. i, type = veltra.PT_RENDERTARGET} end
    self:setInputLinkers(linkers)
    graph:setAttribute(veltra.A_TOTAL_FRAMES, #connectedTargets(graph), false)
    utils.savePendingFrame(self, graph)
    return true
end

function job:onStartIteration(graph)
    self.targets = connectedTargets(graph)
end

function job:onIterate(graph, frame)
    self.targets = self.targets or connectedTargets(graph)
    local target = self.targets[frame + 1]
    if target == nil then return nil, true end
    self.pending = {target = target, frame = frame}  -- saved once its image is finished
    return target, false
end

function job:onFinishIteration(graph)
    self.targets, self.pending = nil, nil
end

return job
