-- A suite with one failing test among passing ones: veltra.lunit.runTests raises naming that test.
module("lunit_one_failure", lunit.testcase, package.seeall)

function test_passes() assert_true(true) end
function test_compares_wrongly() assert_equal(1, 2, "one is not two") end
function test_also_passes() assert_nil(nil) end

veltra.lunit.runTests()
