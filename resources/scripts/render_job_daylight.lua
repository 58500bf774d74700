-- @author VeltraRender
-- @description Render job: moves the daylight environment's sun from a start to an end hour over the frames.
-- @version 1.0
--
-- Frame i of n sets the hour of the daylight environment's sun direction to start + (end - start) * i / (n - 1).
-- "Frames" 0 takes the frames of the scene's animation. The sun is put back when the job ends.

local utils = require "veltra_render_utils_lua"

local job = {_name = "Daylight render job"}

local kFallbackFrames = 13

local function inputs(self)
    local linkers = self._graph:getInputNodes()
    local value = function(i, default)
        local v = #linkers >= i and self:getInputValue(linkers[i]) or nil
        if type(v) ~= "number" then return default end
        return v
    end
    return {
        target = linkers[1] and linkers[1]:getInputNode(veltra.P_INPUT),
        environment = linkers[2] and linkers[2]:getInputNode(veltra.P_INPUT),
        startHour = value(3, 6),
        endHour = value(4, 18),
        frames = value(5, 0),
    }
end

local function frameCount(self)
    local given = inputs(self)
    if given.frames >= 1 then return math.floor(given.frames) end
    if given.target == nil then return 0 end
    local counted = utils.frameCount(given.target)
    return counted > 1 and counted or kFallbackFrames
end

-- The sun direction node of the daylight environment, whose hour the frames change.
local function sunOf(environment)
    if environment == nil then error("no daylight environment is connected") end
    if environment.nodeType ~= veltra.NT_ENV_DAYLIGHT then error("the environment is not a daylight environment") end
    local sun = environment:getInputNode(veltra.P_SUN_DIR)
    if sun == nil or sun.nodeType ~= veltra.NT_SUN_DIRECTION then
        error("the daylight environment's sun direction is not a sun direction node")
    end
    return sun
end

local function restoreSun(self)
    if self.sun ~= nil and self.hour ~= nil then
        local sun, hour = self.sun, self.hour
        pcall(function() sun:setPinValue(veltra.P_HOUR, hour) end)
    end
    self.sun, self.hour = nil, nil
end

function job:onEvaluate(graph)
    self:setInputLinkers{
        {label = "Render target", type = veltra.PT_RENDERTARGET},
        {label = "Daylight environment", type = veltra.PT_ENVIRONMENT},
        {label = "Start hour", type = veltra.PT_FLOAT, defaultValue = 6, description = "Hour of the first frame."},
        {label = "End hour", type = veltra.PT_FLOAT, defaultValue = 18, description = "Hour of the last frame."},
        {label = "Frames", type = veltra.PT_INT, defaultValue = 0,
         description = "Frames of the day; 0 takes the frames of the scene's animation."},
    }
    self.frames = frameCount(self)
    graph:setAttribute(veltra.A_TOTAL_FRAMES, self.frames, false)
    utils.savePendingFrame(self, graph)
    return true
end

function job:onStartIteration(graph)
    restoreSun(self)
    self.frames = frameCount(self)
end

function job:onIterate(graph, frame)
    local given = inputs(self)
    if given.target == nil then return nil, false end
    local sun = sunOf(given.environment)
    if self.sun == nil then self.sun, self.hour = sun, sun:getPinValue(veltra.P_HOUR) end
    local frames = self.frames ~= nil and self.frames > 0 and self.frames or frameCount(self)
    local share = frames > 1 and frame / (frames - 1) or 0
    sun:setPinValue(veltra.P_HOUR, given.startHour + (given.endHour - given.startHour) * share)
    self.pending = {target = given.target, frame = frame}  -- saved once its image is finished
    return given.target, false
end

function job:onFinishIteration(graph)
    restoreSun(self)
    self.pending = nil
end

function job:onShutdown(graph)
    restoreSun(self)
end

return job
