-- @author VeltraRender
-- @description Adds a daylight animation render job to the scene: the sun moves over a range of hours.
-- @version 1.0
--
-- The job's graph script is the built-in render job script, which the build writes into the string below;
-- its header lines carry a third dash there, so that they are not taken for this script's own.

local kJobScript = string.gsub([=[@embed render_job_daylight.lua@]=], "%-%-%- @", "-- @")

local scene = veltra.project.getSceneGraph()
if scene == nil then error("There is no scene to add the render job to.") end
local job = veltra.nodegraph.create{type = veltra.GT_RENDER_JOB, graphOwner = scene, name = "Daylight render job"}
job:setAttribute(veltra.A_SCRIPT, kJobScript)
veltra.project.clearSelection()
veltra.project.select(job)
