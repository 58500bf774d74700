-- @author VeltraRender
-- @description Unit testing framework for Lua.
-- @version 0.5
--
-- A unit test library with the public interface of lunit 0.5, written for this application. Test cases are
-- modules made with module("name", lunit.testcase, package.seeall) or tables made with lunit.TestCase("name");
-- their functions whose names begin or end with "test" (in any case) are the tests, run in name order, each
-- between the case's "setup" and "teardown" functions when it has them. Inside a test the assert functions
-- below are reachable by their plain names. lunit.main(argv) loads the runner named after "--runner", loads
-- the test files named in argv, runs every test case and returns the statistics.

local lunit = {}
lunit.stats = {assertions = 0, tests = 0, passed = 0, failed = 0, errors = 0}

-- The failures that asserts raise are tables of this metatable; any other error is an error of the test.
local Failure = {}
Failure.__index = Failure
Failure.__tostring = function(failure) return failure.message end

local function raiseFailure(message, usermessage, level)
    error(setmetatable({message = message, usermessage = usermessage}, Failure), (level or 2) + 1)
end

local function show(value)
    if type(value) == "string" then return string.format("%q", value) end
    return tostring(value)
end

local function counted() lunit.stats.assertions = lunit.stats.assertions + 1 end

-- ---- the asserts

local asserts = {}

function asserts.fail(msg)
    counted()
    raiseFailure("failure", msg)
end

function asserts.assert_true(actual, msg)
    counted()
    if actual ~= true then raiseFailure("true expected but was " .. show(actual), msg) end
    return actual
end

function asserts.assert_false(actual, msg)
    counted()
    if actual ~= false then raiseFailure("false expected but was " .. show(actual), msg) end
    return actual
end

function asserts.assert_equal(expected, actual, msg)
    counted()
    if expected ~= actual then raiseFailure("expected " .. show(expected) .. " but was " .. show(actual), msg) end
    return actual
end

function asserts.assert_not_equal(unexpected, actual, msg)
    counted()
    if unexpected == actual then raiseFailure(show(unexpected) .. " not expected but was one", msg) end
    return actual
end

function asserts.assert_match(pattern, actual, msg)
    counted()
    if type(pattern) ~= "string" then raiseFailure("expected a string as pattern but was " .. show(pattern), msg) end
    if type(actual) ~= "string" then raiseFailure("expected a string to match but was " .. show(actual), msg) end
    if not string.find(actual, pattern) then
        raiseFailure("expected " .. show(actual) .. " to match pattern " .. show(pattern), msg)
    end
    return actual
end

function asserts.assert_not_match(pattern, actual, msg)
    counted()
    if type(pattern) ~= "string" then raiseFailure("expected a string as pattern but was " .. show(pattern), msg) end
    if type(actual) ~= "string" then raiseFailure("expected a string not to match but was " .. show(actual), msg) end
    if string.find(actual, pattern) then
        raiseFailure("expected " .. show(actual) .. " not to match pattern " .. show(pattern), msg)
    end
    return actual
end

function asserts.assert_nil(actual, msg)
    counted()
    if actual ~= nil then raiseFailure("nil expected but was " .. show(actual), msg) end
    return actual
end

function asserts.assert_not_nil(actual, msg)
    counted()
    if actual == nil then raiseFailure("nil not expected", msg) end
    return actual
end

-- assert_<type> and assert_not_<type> for every type but nil.
for _, typename in ipairs{"boolean", "number", "string", "table", "function", "thread", "userdata"} do
    asserts["assert_" .. typename] = function(actual, msg)
        counted()
        if type(actual) ~= typename then raiseFailure(typename .. " expected but was a " .. type(actual), msg) end
        return actual
    end
    asserts["assert_not_" .. typename] = function(actual, msg)
        counted()
        if type(actual) == typename then raiseFailure(typename .. " not expected but was one", msg) end
        return actual
    end
end

-- The optional message in front of the function: (msg, func) or (func).
local function messageAndRest(...)
    if type((...)) == "function" or select("#", ...) < 2 then return nil, ... end
    return ...
end

function asserts.assert_error(...)
    local msg, func = messageAndRest(...)
    counted()
    if type(func) ~= "function" then raiseFailure("expected a function but was " .. show(func), msg) end
    if pcall(func) then raiseFailure("error expected but no error occurred", msg) end
end

function asserts.assert_error_match(...)
    local msg, pattern, func
    if select("#", ...) >= 3 then msg, pattern, func = ... else pattern, func = ... end
    counted()
    if type(pattern) ~= "string" then raiseFailure("expected a string as pattern but was " .. show(pattern), msg) end
    if type(func) ~= "function" then raiseFailure("expected a function but was " .. show(func), msg) end
    local ok, errorValue = pcall(func)
    if ok then raiseFailure("error expected but no error occurred", msg) end
    if type(errorValue) ~= "string" then
        raiseFailure("error message expected to be a string but was " .. show(errorValue), msg)
    end
    if not string.find(errorValue, pattern) then
        raiseFailure("expected error " .. show(errorValue) .. " to match pattern " .. show(pattern), msg)
    end
end

function asserts.assert_pass(...)
    local msg, func = messageAndRest(...)
    counted()
    if type(func) ~= "function" then raiseFailure("expected a function but was " .. show(func), msg) end
    local results = {pcall(func)}
    if not results[1] then raiseFailure("no error expected but error was: " .. tostring(results[2]), msg) end
    return unpack(results, 2, table.maxn(results))
end

for name, assertion in pairs(asserts) do lunit[name] = assertion end

-- ---- test cases

local testcases = {}  -- in registration order: {name = ..., case = table}

local function register(name, case)
    for _, entry in ipairs(testcases) do
        if entry.case == case then return case end
    end
    testcases[#testcases + 1] = {name = name, case = case}
    return case
end

-- Makes the asserts reachable through the table, after what its own metatable finds: in a test module the
-- module is the environment of its functions, helpers included.
local function seeAsserts(case)
    local meta = getmetatable(case)
    if meta == nil then
        meta = {}
        setmetatable(case, meta)
    end
    -- package.seeall keeps the metatable and replaces its __index: the check is on __index itself.
    if meta.__index ~= nil and meta.__index == meta.__lunitIndex then return end
    local previous = meta.__index
    meta.__lunitIndex = function(t, key)
        local value
        if type(previous) == "table" then
            value = previous[key]
        elseif type(previous) == "function" then
            value = previous(t, key)
        end
        if value == nil then value = asserts[key] end
        return value
    end
    meta.__index = meta.__lunitIndex
end

-- Registers a module as a test case; used as module("name", lunit.testcase, package.seeall).
function lunit.testcase(m)
    if type(m) ~= "table" then error("lunit.testcase: a module table expected", 2) end
    seeAsserts(m)
    return register(tostring(m._NAME or "anonymous"), m)
end

-- A new test case table with the name; its test functions are added to it.
function lunit.TestCase(name)
    if type(name) ~= "string" then error("lunit.TestCase: a name expected", 2) end
    return register(name, {_NAME = name})
end

local function isTestName(name)
    local lower = string.lower(name)
    return string.sub(lower, 1, 4) == "test" or string.sub(lower, -4) == "test"
end

-- The setup or teardown function of a case, whatever the case of its name.
local function special(case, wanted)
    for name, value in pairs(case) do
        if type(name) == "string" and string.lower(name) == wanted and type(value) == "function" then return value end
    end
    return nil
end

-- Makes the asserts reachable by plain name inside the function, after the names of its own environment.
local function withAsserts(func)
    local env = getfenv(func)
    local meta = getmetatable(env)
    if meta ~= nil and (meta.__lunitView or (meta.__index ~= nil and meta.__index == meta.__lunitIndex)) then
        return func
    end
    local view = setmetatable({}, {
        __lunitView = true,
        __index = function(_, key)
            local value = env[key]
            if value == nil then value = asserts[key] end
            return value
        end,
        __newindex = env,
    })
    pcall(setfenv, func, view)  -- a native function keeps its environment
    return func
end

-- ---- runners

local function quietRunner() return {} end
lunit.runner = quietRunner()

function lunit.setrunner(runner)
    if type(runner) ~= "table" then error("lunit.setrunner: a runner table expected", 2) end
    lunit.runner = runner
end

-- Loads the runner module of the name with require and makes it the runner.
function lunit.loadrunner(name)
    local runner = require(name)
    if type(runner) ~= "table" then error("the lunit runner " .. tostring(name) .. " is not a module table", 2) end
    lunit.setrunner(runner)
    return runner
end

local function report(event, ...)
    local handler = lunit.runner[event]
    if type(handler) == "function" then handler(...) end
end

-- Runs one function of a test; true when it passed. A failure or error is reported under the full name.
local function call(func, case, fullname)
    local ok, problem = xpcall(function() return withAsserts(func)(case) end, function(errorValue)
        if getmetatable(errorValue) == Failure then return errorValue end
        return {error = errorValue, traceback = debug.traceback("", 2)}
    end)
    if ok then return true end
    if getmetatable(problem) == Failure then
        lunit.stats.failed = lunit.stats.failed + 1
        report("fail", fullname, "", problem.message, problem.usermessage)
    else
        lunit.stats.errors = lunit.stats.errors + 1
        report("err", fullname, tostring(problem.error), problem.traceback)
    end
    return false
end

-- Runs every test of every registered test case; the statistics.
function lunit.run()
    lunit.stats = {assertions = 0, tests = 0, passed = 0, failed = 0, errors = 0}
    report("begin")
    for _, entry in ipairs(testcases) do
        local names = {}
        for name, value in pairs(entry.case) do
            if type(name) == "string" and type(value) == "function" and isTestName(name) then
                names[#names + 1] = name
            end
        end
        table.sort(names)
        seeAsserts(entry.case)  -- again: package.seeall, after lunit.testcase, replaced the module's metatable
        local setup, teardown = special(entry.case, "setup"), special(entry.case, "teardown")
        for _, name in ipairs(names) do
            local fullname = entry.name .. "." .. name
            lunit.stats.tests = lunit.stats.tests + 1
            report("run", entry.name, name)
            local passed = setup == nil or call(setup, entry.case, fullname)
            if passed then passed = call(entry.case[name], entry.case, fullname) end
            if teardown ~= nil and not call(teardown, entry.case, fullname) then passed = false end
            if passed then
                lunit.stats.passed = lunit.stats.passed + 1
                report("pass", entry.name, name)
            end
        end
    end
    report("done")
    return lunit.stats
end

-- Runs the tests as a command line would: "--runner NAME" (or "-r NAME") loads the runner module NAME, any
-- other argument not starting with "-" is a test file, loaded before the tests run. The statistics.
function lunit.main(argv)
    argv = argv or {}
    local i = 1
    while argv[i] ~= nil do
        local argument = argv[i]
        if argument == "--runner" or argument == "-r" then
            if argv[i + 1] == nil then error("lunit.main: --runner needs the name of a runner", 2) end
            lunit.loadrunner(argv[i + 1])
            i = i + 1
        elseif string.sub(argument, 1, 1) ~= "-" then
            local chunk, failure = loadfile(argument)
            if chunk == nil then error(failure, 0) end
            chunk()
        end
        i = i + 1
    end
    return lunit.run()
end

_G.lunit = lunit
