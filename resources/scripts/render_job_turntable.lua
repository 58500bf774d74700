-- @author VeltraRender
-- @description Render job: turns the render target's camera once around its target over the frames.
-- @version 1.0
--
-- Frame i of n places the camera at i/n of a full turn around its target, about the camera's up vector.
-- "Frames" 0 takes the frames of the scene's animation. The camera is put back when the job ends.

local utils = require "veltra_render_utils_lua"

local job = {_name = "Turntable render job"}

local kFallbackFrames = 36

local function inputs(self)
    local linkers = self._graph:getInputNodes()
    local frames = #linkers >= 2 and self:getInputValue(linkers[2]) or 0
    return linkers[1] and linkers[1]:getInputNode(veltra.P_INPUT), frames
end

local function frameCount(self)
    local target, frames = inputs(self)
    if type(frames) == "number" and frames >= 1 then return math.floor(frames) end
    if target == nil then return 0 end
    local counted = utils.frameCount(target)
    return counted > 1 and counted or kFallbackFrames
end

-- v turned by angle (radians) about the unit axis k (Rodrigues' rotation formula).
local function rotate(v, k, angle)
    local c, s = math.cos(angle), math.sin(angle)
    local dot = k[1] * v[1] + k[2] * v[2] + k[3] * v[3]
    local cross = {k[2] * v[3] - k[3] * v[2], k[3] * v[1] - k[1] * v[3], k[1] * v[2] - k[2] * v[1]}
    local r = {}
    for i = 1, 3 do r[i] = v[i] * c + cross[i] * s + k[i] * dot * (1 - c) end
    return r
end

local function normalised(v)
    local length = math.sqrt(v[1] * v[1] + v[2] * v[2] + v[3] * v[3])
    if length == 0 then return {0, 1, 0} end
    return {v[1] / length, v[2] / length, v[3] / length}
end

-- Remembers the camera's position before the first frame moves it.
local function rememberCamera(self, target)
    if self.camera ~= nil then return end
    local camera = target:getInputNode(veltra.P_CAMERA)
    if camera == nil then error("the render target has no camera to turn") end
    self.camera = camera
    self.position = camera:getPinValue(veltra.P_POSITION)
end

local function restoreCamera(self)
    if self.camera ~= nil and self.position ~= nil then
        local camera, position = self.camera, self.position
        pcall(function() camera:setPinValue(veltra.P_POSITION, position) end)
    end
    self.camera, self.position = nil, nil
end

function job:onEvaluate(graph)
    self:setInputLinkers{
        {label = "Render target", type = veltra.PT_RENDERTARGET},
        {label = "Frames", type = veltra.PT_INT, defaultValue = 0,
         description = "Frames of the full turn; 0 takes the frames of the scene's animation."},
    }
    self.frames = frameCount(self)
    graph:setAttribute(veltra.A_TOTAL_FRAMES, self.frames, false)
    utils.savePendingFrame(self, graph)
    return true
end

function job:onStartIteration(graph)
    restoreCamera(self)
    self.frames = frameCount(self)
end

function job:onIterate(graph, frame)
    local target = inputs(self)
    if target == nil then return nil, false end
    rememberCamera(self, target)
    local frames = self.frames ~= nil and self.frames > 0 and self.frames or frameCount(self)
    local centre = self.camera:getPinValue(veltra.P_TARGET)
    local up = normalised(self.camera:getPinValue(veltra.P_UP))
    local offset = {self.position[1] - centre[1], self.position[2] - centre[2], self.position[3] - centre[3]}
    local turned = rotate(offset, up, 2 * math.pi * frame / math.max(frames, 1))
    self.camera:setPinValue(veltra.P_POSITION, {centre[1] + turned[1], centre[2] + turned[2], centre[3] + turned[3]})
    self.pending = {target = target, frame = frame}  -- saved once its image is finished
    return target, false
end

function job:onFinishIteration(graph)
    restoreCamera(self)
    self.pending = nil
end

function job:onShutdown(graph)
    restoreCamera(self)
end

return job
