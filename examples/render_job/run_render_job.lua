-- Renders a render job of the open project without a window, as the render job dialog does: the job starts its
-- iteration, renders frame after frame into the output folder (each frame ends when the job's status says so)
-- and finishes. Errors end the run with the program's script failure status.
--   veltra project.vls --script examples/render_job/run_render_job.lua -a "<render job name>" -a <absolute output folder> --no-gui
-- A third argument renders only the first N frames.

local kStatusNone, kCompleted, kRenderError, kSaveError, kSkipped = 0, 2, 3, 4, 5
local kStartIteration, kFinishIteration, kRender = 1, 2, 3
local kFrameTimeoutMs = 3600 * 1000

local jobName, folder, limit = arg[1], arg[2], tonumber(arg[3])
if jobName == nil or folder == nil then
    error("usage: --script run_render_job.lua -a <render job name> -a <output folder> [-a <frames>]")
end
local scene = veltra.project.getSceneGraph()
if scene == nil then error("no project is open") end
local job
for _, item in ipairs(scene:findItemsByName(jobName, true)) do
    if item.isGraph and item.type == veltra.GT_RENDER_JOB then job = item end
end
if job == nil then error(string.format("the project has no render job named '%s'", jobName)) end

local function act(action, index)
    if index ~= nil then job:setAttribute(veltra.A_INDEX, index) end
    job:setAttribute(veltra.A_STATUS, kStatusNone)
    job:setAttribute(veltra.A_ACTION, action)
    job:evaluate()
end

if not veltra.file.isDirectory(folder) then veltra.file.createDirectory(folder) end
if not veltra.file.isDirectory(folder) then error(string.format("the output folder '%s' cannot be made", folder)) end
job:setAttribute(veltra.A_OUTPUT_DIRECTORY, folder)
act(kStartIteration)
local frames = job:getAttribute(veltra.A_TOTAL_FRAMES)
if limit ~= nil then frames = math.min(frames, limit) end
if frames < 1 then
    act(kFinishIteration)
    error(string.format("the render job '%s' has no frames to render (is its render target connected?)", jobName))
end

for frame = 0, frames - 1 do
    act(kRender, frame)
    local started = veltra.util.getCurrentMillis()
    local status = job:getAttribute(veltra.A_STATUS)
    -- The job follows the render target's events, which arrive through the message loop.
    while status == kStatusNone do
        veltra.gui.dispatchGuiEvents(50)
        status = job:getAttribute(veltra.A_STATUS)
        if veltra.util.getCurrentMillis() - started > kFrameTimeoutMs then status = kRenderError end
    end
    if status == kRenderError or status == kSaveError then
        act(kFinishIteration)
        error(string.format("frame %d of '%s': %s", frame + 1, jobName,
                            status == kSaveError and "the frame could not be saved" or "the frame failed to render"))
    end
    print(string.format("frame %d of %d %s", frame + 1, frames, status == kSkipped and "skipped" or "rendered"))
end
act(kFinishIteration)
