-- Adds a batch render job (the built-in job script, read from arg[1]) to the open sample scene, connected to
-- its render target at 32 x 24 pixels and 2 samples, then runs the headless job driver (arg[2]) on it with
-- the output folder arg[3], as if the job had been saved in the project.
local source, driver, out = arg[1], arg[2], arg[3]
local file = assert(io.open(source, "rb"))
local text = file:read("*a")
file:close()
local scene = veltra.project.getSceneGraph()
local job = veltra.nodegraph.create{type = veltra.GT_RENDER_JOB, graphOwner = scene, name = "Batch job"}
job:setAttribute(veltra.A_SCRIPT, text)
job:evaluate()
local target = scene:findNodes(veltra.NT_RENDERTARGET, false)[1]
target:getInputNode(veltra.P_KERNEL):setPinValue(veltra.P_MAX_SAMPLES, 2)
target:getInputNode(veltra.P_FILM_SETTINGS):setPinValue(veltra.P_RESOLUTION, {32, 24})
job:getInputNodes()[1]:connectTo(veltra.P_INPUT, target)
job:evaluate()
arg = {"Batch job", out}
dofile(driver)
