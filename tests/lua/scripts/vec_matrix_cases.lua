-- Writes results of veltra.vec and veltra.matrix for random inputs, one call a line, for check_vec_matrix.py:
-- "<module>.<function>;<argument>;...;=>;<result>;...", each value "<tag>:<numbers>" with the tags v (vector),
-- m (matrix, row by row), s (number), i (integer) and b (boolean). The file is the global outputPath.
local out = assert(io.open(outputPath, 'w'))
math.randomseed(20261219)

local function uniform(low, high) return low + (high - low) * math.random() end
local function vector(low, high) return {uniform(low, high), uniform(low, high), uniform(low, high)} end
local function angles() return vector(-math.pi, math.pi) end
local function scales() return {uniform(0.5, 2), uniform(0.5, 2), uniform(0.5, 2)} end
local function unitAxis()
  local v = vector(-1, 1)
  return veltra.vec.normalized(v)
end
-- A well-conditioned affine matrix: translation * rotation * scale.
local function regular()
  return veltra.matrix.make3dTransformation(angles(), scales(), vector(-10, 10), math.random(0, 5))
end
local function anyMatrix()
  local m = {}
  for r = 1, 3 do m[r] = {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)} end
  return m
end

local function encode(value, tag)
  if tag == 'b' then return 'b:' .. (value and '1' or '0') end
  if tag == 's' or tag == 'i' then return tag .. ':' .. string.format('%.17g', value) end
  local numbers = {}
  if tag == 'm' then
    for r = 1, 3 do for c = 1, 4 do numbers[#numbers + 1] = string.format('%.17g', value[r][c]) end end
  else
    for i = 1, 3 do numbers[i] = string.format('%.17g', value[i]) end
  end
  return tag .. ':' .. table.concat(numbers, ' ')
end

-- call('matrix', 'mul', {'m', 'm'}, {'m'}, a, b)
local function call(module, name, argumentTags, resultTags, ...)
  local arguments = {...}
  local results = {veltra[module][name](...)}
  local fields = {module .. '.' .. name}
  for i, tag in ipairs(argumentTags) do fields[#fields + 1] = encode(arguments[i], tag) end
  fields[#fields + 1] = '=>'
  for i, tag in ipairs(resultTags) do fields[#fields + 1] = encode(results[i], tag) end
  out:write(table.concat(fields, ';'), '\n')
end

for round = 1, 20 do
  local v, w = vector(-5, 5), vector(-5, 5)
  call('vec', 'add', {'v', 'v'}, {'v'}, v, w)
  call('vec', 'sub', {'v', 'v'}, {'v'}, v, w)
  call('vec', 'scale', {'v', 's'}, {'v'}, v, uniform(-3, 3))
  call('vec', 'dot', {'v', 'v'}, {'s'}, v, w)
  call('vec', 'cross', {'v', 'v'}, {'v'}, v, w)
  call('vec', 'length', {'v'}, {'s'}, v)
  call('vec', 'normalized', {'v'}, {'v'}, v)
  call('vec', 'rotate', {'v', 'v', 's'}, {'v'}, v, unitAxis(), uniform(-7, 7))
  call('vec', 'lerp', {'v', 'v', 's'}, {'v'}, v, w, uniform(-1, 2))

  local m, n = anyMatrix(), anyMatrix()
  call('matrix', 'add', {'m', 'm'}, {'m'}, m, n)
  call('matrix', 'sub', {'m', 'm'}, {'m'}, m, n)
  call('matrix', 'mul', {'m', 'm'}, {'m'}, m, n)
  call('matrix', 'mulP', {'m', 'v'}, {'v'}, m, v)
  call('matrix', 'mulV', {'m', 'v'}, {'v'}, m, v)
  call('matrix', 'mulScalar', {'m', 's'}, {'m'}, m, uniform(-3, 3))
  call('matrix', 'divScalar', {'m', 's'}, {'m'}, m, uniform(0.5, 3))
  call('matrix', 'lerp', {'m', 'm', 's'}, {'m'}, m, n, uniform(-1, 2))
  call('matrix', 'getIdentity', {}, {'m'})
  call('matrix', 'makeTranslation', {'v'}, {'m'}, v)
  call('matrix', 'makeScale', {'v'}, {'m'}, w)
  call('matrix', 'makeRotX', {'s'}, {'m'}, uniform(-7, 7))
  call('matrix', 'makeRotY', {'s'}, {'m'}, uniform(-7, 7))
  call('matrix', 'makeRotZ', {'s'}, {'m'}, uniform(-7, 7))
  local order = (round - 1) % 6
  call('matrix', 'makeRotation', {'v', 'i'}, {'m'}, angles(), order)
  call('matrix', 'make3dTransformation', {'v', 'v', 'v', 'i'}, {'m'}, angles(), scales(), v, order)
  call('matrix', 'make2dTransformation', {'s', 'v', 'v'}, {'m'}, uniform(-7, 7), scales(), w)
  call('matrix', 'split', {'m', 'i'}, {'v', 'v', 'v'}, regular(), order)
  call('matrix', 'translate', {'m', 'v'}, {'m'}, m, v)
  call('matrix', 'scale', {'m', 'v'}, {'m'}, m, w)
  call('matrix', 'transpose', {'m'}, {'m'}, m)
  call('matrix', 'inverse', {'m'}, {'m'}, regular())
  call('matrix', 'isSingular', {'m'}, {'b'}, regular())
  local flat = regular()
  for r = 1, 3 do flat[r][3] = flat[r][1] * 2 - flat[r][2] end  -- a dependent third column
  call('matrix', 'isSingular', {'m'}, {'b'}, flat)
end
out:close()
