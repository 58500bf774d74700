-- @author VeltraRender
-- @description Helpers of the render job scripts: rendering a render target, saving its passes, counting frames.
-- @version 1.0
--
-- Served to require "veltra_render_utils_lua" in stand-alone scripts and in graph scripts alike.

local utils = {}

-- The frames of an animation span {from, to} at a frame rate, both ends included; 1 for an empty span.
function utils.framesInSpan(span, framesPerSecond)
    local length = (span[2] or 0) - (span[1] or 0)
    if framesPerSecond == nil or framesPerSecond <= 0 or length <= 0 then return 1 end
    return math.floor(length * framesPerSecond + 0.5) + 1
end

-- The root graph that owns an item (the item itself when it has no owner).
function utils.rootGraphOf(item)
    local graph = item
    while graph ~= nil and graph.graphOwner ~= nil do graph = graph.graphOwner end
    return graph
end

-- The project's frame rate; 24 when the project has no settings node.
function utils.frameRate()
    local settings = veltra.project.getProjectSettings()
    local rate = settings ~= nil and settings:getAttribute(veltra.A_FRAMES_PER_SECOND) or 0
    if type(rate) ~= "number" or rate <= 0 then return 24 end
    return rate
end

-- The frames of a render target's scene: its root graph's animation span at the frame rate (the project's
-- unless one is given).
function utils.frameCount(renderTarget, framesPerSecond)
    local root = utils.rootGraphOf(renderTarget)
    local span = veltra.nodegraph.getAnimationTimeSpan(root)
    return utils.framesInSpan(span, framesPerSecond or utils.frameRate())
end

-- The time of a frame of a render target's scene: the start of its animation span plus the frames passed.
function utils.frameTime(renderTarget, frame, framesPerSecond)
    local span = veltra.nodegraph.getAnimationTimeSpan(utils.rootGraphOf(renderTarget))
    return span[1] + frame / (framesPerSecond or utils.frameRate())
end

-- Renders the render target until it reaches its sample limit; the last render result.
function utils.render(renderTarget)
    if renderTarget == nil then error("no render target to render", 2) end
    return veltra.render.start{renderTargetNode = renderTarget}
end

-- A text made safe as part of a file name: anything but letters, digits, "-", "_" and "." becomes "_".
function utils.fileNamePart(text)
    return (string.gsub(tostring(text), "[^%w%-%_%.]", "_"))
end

-- Saves every render pass of the finished render into the folder. The file name comes from the template
-- through veltra.file.resolveTemplate with the resolver's placeholders and %p, the pass's short name (".png"
-- or ".exr" follows from the tonemap type). Returns the list of the written paths.
function utils.saveRenderPasses(folder, template, resolver, tonemapType)
    if type(folder) ~= "string" or not veltra.file.isAbsolute(folder) then
        error("the output folder must be an absolute path: " .. tostring(folder), 2)
    end
    if not veltra.file.isDirectory(folder) then
        local made, failure = veltra.file.createDirectory(folder)
        if not made then error("cannot create the output folder " .. folder .. ": " .. tostring(failure), 2) end
    end
    local results = veltra.render.synchronousTonemap(tonemapType or veltra.tonemapType.LDR_TONEMAP, nil)
    local paths = {}
    for _, result in ipairs(results) do
        local values = {}
        for key, value in pairs(resolver or {}) do values[key] = utils.fileNamePart(value) end
        values.p = utils.fileNamePart(veltra.render.getRenderPassInfo(result.renderPassId).shortName)
        local path = veltra.file.join(folder, veltra.file.resolveTemplate(template, values))
        veltra.image.save(result.image, path)
        paths[#paths + 1] = path
    end
    return paths
end

-- Saves the frame a render job graph has just rendered (A_STATUS is SAVE_ERROR) into the graph's
-- A_OUTPUT_DIRECTORY, one file per render pass named after the render target, the frame and the pass, and
-- sets A_STATUS to COMPLETED. A frame that cannot be saved keeps SAVE_ERROR; the reason is printed.
function utils.saveJobFrame(graph, renderTarget, frame)
    if graph:getAttribute(veltra.A_STATUS) ~= veltra.renderJobStatus.SAVE_ERROR then return false end
    local name = renderTarget ~= nil and renderTarget.name or "frame"
    local saved, failure = pcall(utils.saveRenderPasses, graph:getAttribute(veltra.A_OUTPUT_DIRECTORY),
                                 "%n_%f_%p.png", {n = name, f = string.format("%04d", frame)})
    if not saved then
        print("Failed to save frame " .. frame .. ": " .. tostring(failure))
        return false
    end
    graph:setAttribute(veltra.A_STATUS, veltra.renderJobStatus.COMPLETED, false)
    return true
end

-- Saves the frame a render job remembered as job.pending ({target, frame}) once the graph reports its image
-- finished (A_STATUS is SAVE_ERROR), and forgets it, so that a later evaluation never saves it again.
function utils.savePendingFrame(job, graph)
    if job.pending == nil or graph:getAttribute(veltra.A_STATUS) ~= veltra.renderJobStatus.SAVE_ERROR then
        return false
    end
    local pending = job.pending
    job.pending = nil
    return utils.saveJobFrame(graph, pending.target, pending.frame)
end

return utils
