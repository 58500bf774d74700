-- @author VeltraRender
-- @description The benchmark of veltra --benchmark: renders the bundled sample scene on every active device.
-- @version 1.0
--
-- Loads the Cornell box of the samples folder beside the executable, renders it on each active device alone
-- to a fixed sample count and prints the samples per second of each device. The argument "samples=N" (given
-- with --script-arg) renders N samples per pixel instead. Returns 0; any failure raises an error.

local utils = require "veltra_render_utils_lua"

local kSampleCount = 500

local function sampleCount()
    if type(arg) ~= "table" then return kSampleCount end
    for i = 0, #arg do
        local given = type(arg[i]) == "string" and string.match(arg[i], "^samples=(%d+)$")
        if given and tonumber(given) >= 1 then return tonumber(given) end
    end
    return kSampleCount
end

local function benchmarkScene()
    local executable = veltra.file.getSpecialDirectories().currentExecutableFile
    local path = veltra.file.join(veltra.file.getParentDirectory(executable), "samples", "cornell_box",
                                  "cornell_box.vls")
    if not veltra.file.exists(path) then error("The benchmark scene " .. path .. " does not exist.", 0) end
    return path
end

local function xmlText(text)
    return (string.gsub(tostring(text), "[<>&\"]", {["<"] = "&lt;", [">"] = "&gt;", ["&"] = "&amp;", ['"'] = "&quot;"}))
end

local scenePath = benchmarkScene()
if not veltra.project.load(scenePath) then error("The benchmark scene " .. scenePath .. " could not be loaded.", 0) end
local scene = veltra.project.getSceneGraph()
local renderTarget = scene ~= nil and veltra.nodegraph.findFirstNode(scene, veltra.NT_RENDERTARGET) or nil
if renderTarget == nil then error("The benchmark scene " .. scenePath .. " has no render target.", 0) end
local kernel = renderTarget:getInputNode(veltra.P_KERNEL)
if kernel == nil then error("The benchmark scene's render target has no kernel.", 0) end
local samples = sampleCount()
kernel:setPinValue(veltra.P_MAX_SAMPLES, samples)

local devices = {}
for i = 1, veltra.render.getDeviceCount() do
    local device = veltra.render.getDeviceProperties(i)
    if device.active then devices[#devices + 1] = {index = i, name = device.name} end
end
if #devices == 0 then error("There is no active render device to benchmark.", 0) end

local results = {}
for _, device in ipairs(devices) do
    for _, other in ipairs(devices) do veltra.render.setRenderDeviceActive(other.index, other.index == device.index) end
    local result = utils.render(renderTarget)
    local statistics = veltra.render.getRenderResultStatistics()
    -- The statistics' rate is that of a running render; a finished one gives its samples over its time.
    local rate = statistics.beautySamplesPerSecond
    if rate <= 0 and result.renderTime > 0 then
        rate = result.samples * statistics.size[1] * statistics.size[2] / result.renderTime
    end
    results[#results + 1] = {device = device, rate = rate}
    print(string.format("%s: %.0f samples per second (%d samples per pixel in %.2f s)", device.name, rate,
                        result.samples, result.renderTime))
end
for _, device in ipairs(devices) do veltra.render.setRenderDeviceActive(device.index, true) end

local lines = {'<?xml version="1.0" encoding="UTF-8"?>', string.format('<benchmark samples="%d">', samples)}
for _, result in ipairs(results) do
    lines[#lines + 1] = string.format('  <device name="%s" samplesPerSecond="%.0f"/>', xmlText(result.device.name),
                                      result.rate)
end
lines[#lines + 1] = "</benchmark>"
local resultText = table.concat(lines, "\n")
if veltra.benchmark.uploadSupported() then veltra.benchmark.uploadResult(resultText) end
return 0
