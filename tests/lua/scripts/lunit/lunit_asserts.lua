-- Every assert of the lunit library in its passing and its failing form, as a module test case with setup
-- and teardown, and a TestCase table; run through veltra.lunit.runTests, which raises when a test fails.
module("lunit_asserts", lunit.testcase, package.seeall)

local calls = {}

function setup() calls[#calls + 1] = "setup" end
function teardown() calls[#calls + 1] = "teardown" end

-- The assert call fails: it raises (not with a plain string, so that no test could pass it by accident).
local function fails(assertion, ...)
    local arguments = {...}
    local ok, failure = pcall(function() assertion(unpack(arguments)) end)
    assert_false(ok, "the assert should have failed")
    assert_not_nil(failure)
end

local aThread = coroutine.create(function() end)
local aUserdata = newproxy()

function test_truth_and_equality()
    assert_true(true)
    fails(assert_true, 1)
    assert_false(false)
    fails(assert_false, nil)
    assert_equal(3, 1 + 2)
    fails(assert_equal, "3", 3)
    assert_not_equal(3, 4)
    fails(assert_not_equal, "a", "a")
    assert_equal("value", assert_equal("value", "value"), "an assert returns what it checked")
end

function test_patterns()
    assert_match("^ab+c$", "abbbc")
    fails(assert_match, "^x", "abc")
    fails(assert_match, "a", 12)
    assert_not_match("^x", "abc")
    fails(assert_not_match, "b", "abc")
end

function test_nil_and_types()
    assert_nil(nil)
    fails(assert_nil, false)
    assert_not_nil(false)
    fails(assert_not_nil, nil)
    local values = {boolean = true, number = 1.5, string = "s", table = {}, ["function"] = print,
                    thread = aThread, userdata = aUserdata}
    for typename, value in pairs(values) do
        local is, isNot = lunit["assert_" .. typename], lunit["assert_not_" .. typename]
        assert_equal(value, is(value), typename)
        fails(is, typename == "number" and "1.5" or 7)
        isNot(typename == "number" and "1.5" or 7)
        fails(isNot, value)
    end
    assert_boolean(false); assert_not_boolean(nil); assert_number(0); assert_not_number("0")
    assert_string(""); assert_not_string(0); assert_table({}); assert_not_table("t")
    assert_function(setup); assert_not_function({}); assert_thread(aThread); assert_not_thread(setup)
    assert_userdata(aUserdata); assert_not_userdata({})
end

function test_errors_and_passes()
    assert_error(function() error("boom") end)
    assert_error("with a message", function() error({}) end)
    fails(assert_error, function() end)
    assert_error_match("bo+m", function() error("a boooom") end)
    assert_error_match("with a message", "^boom$", function() error("boom", 0) end)
    fails(assert_error_match, "bang", function() error("boom") end)
    fails(assert_error_match, "boom", function() end)
    assert_equal(7, assert_pass(function() return 7 end))
    assert_pass("with a message", function() end)
    fails(assert_pass, function() error("boom") end)
    fails(fail, "always")
end

function test_setup_and_teardown_surround_each_test()
    assert_equal("setup", calls[#calls])
    for i = 1, #calls - 1, 2 do
        assert_equal("setup", calls[i])
        assert_equal("teardown", calls[i + 1])
    end
end

-- Not a test: its name neither begins nor ends with "test".
function helper_never_runs() fail("a helper ran as a test") end

local tableCase = lunit.TestCase("lunit_table_case")
function tableCase:testSelfIsTheCase() assert_equal(tableCase, self) end
function tableCase.SecondTest() assert_true(true) end

veltra.lunit.runTests()
local stats = lunit.stats
assert(stats.tests == 7 and stats.passed == 7 and stats.failed == 0 and stats.errors == 0,
       string.format("tests %d passed %d failed %d errors %d", stats.tests, stats.passed, stats.failed, stats.errors))
print("lunit asserts ok")
