-- veltra.project in the program: arg[1] is an empty folder, arg[2] a valid scene file. Loading a file of
-- the wrong kind or a broken scene keeps the project; a good scene and a new project replace it, the new one
-- without asking about the unsaved edit.
local dir, sceneFile = arg[1], arg[2]
local project = veltra.project

local function write(path, text)
  local f = assert(io.open(path, 'wb'))
  f:write(text)
  f:close()
end

assert(project.getCurrentProject() == '', 'a new project has no file')
local firstScene = project.getSceneGraph()
assert(firstScene, 'the new project has a scene graph')
local firstHash = firstScene.hash

write(dir .. '/x.txt', 'not a scene')
assert(project.load(dir .. '/x.txt') == false, 'a .txt file is no project')
assert(project.getCurrentProject() == '')
assert(project.getSceneGraph().hash == firstHash, 'the project stays after a refused load')

local source = assert(io.open(sceneFile, 'rb'))
local text = source:read('*a')
source:close()
write(dir .. '/broken.vls', text:sub(1, math.floor(#text / 3)))
assert(project.load(dir .. '/broken.vls') == false, 'a truncated scene does not load')

assert(project.load(sceneFile) == true, 'the scene loads')
assert(project.getCurrentProject() == sceneFile, 'got ' .. project.getCurrentProject())
assert(project.getSceneGraph().hash ~= firstHash, 'the loaded project has its own scene graph')
assert(project.loadedFromPackage() == false)
assert(project.getProjectSettings(), 'the project settings node')
assert(project.getPreviewRenderTarget(), 'the preview render target')
assert(project.getPreferences(), 'the application preferences')

-- An edit left unsaved: a run without a window gives it up without a question.
veltra.node.create{type = veltra.NT_MAT_DIFFUSE, graphOwner = project.getSceneGraph(), name = 'unsaved edit'}
assert(project.reset() == true, 'a new project')
assert(project.getCurrentProject() == '', 'the new project is unsaved')
print('project module ok')
