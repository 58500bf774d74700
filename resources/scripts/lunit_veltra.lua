-- @author VeltraRender
-- @description Unit test runner for lunit
-- @version 0.5
--
-- The lunit runner "lunit-veltra" that veltra.lunit.runTests uses: it prints one line for each failed test
-- through print and, when the run is done, raises an error naming how many tests failed and which.

local runner = {}
local failures = {}

function runner.begin()
    failures = {}
end

local function failed(fullname, text)
    for _, name in ipairs(failures) do
        if name == fullname then
            print("FAIL " .. fullname .. ": " .. text)
            return
        end
    end
    failures[#failures + 1] = fullname
    print("FAIL " .. fullname .. ": " .. text)
end

function runner.fail(fullname, where, message, usermessage)
    local text = tostring(message)
    if usermessage ~= nil then text = tostring(usermessage) .. ": " .. text end
    if where ~= nil and where ~= "" then text = tostring(where) .. ": " .. text end
    failed(fullname, text)
end

function runner.err(fullname, message, traceback)
    failed(fullname, "error: " .. tostring(message))
end

function runner.done()
    if #failures == 0 then return end
    local stats = lunit.stats
    error(string.format("%d of %d tests failed: %s", #failures, stats.tests, table.concat(failures, ", ")), 0)
end

package.loaded["lunit-veltra"] = runner
