// veltra.apiinfo against the exported API it wraps: the invalid-index line for index 0, the machine's core
// count in the system record, and nil for exactly the empty lists of compatible types.
#include <gtest/gtest.h>

#include <string>

#include "LuaHostFixture.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiInfo.h"

namespace Veltra::luatest {
namespace {

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class LuaApiInfoModuleTest : public LuaHostTest {};

TEST_F(LuaApiInfoModuleTest, IndexZeroReachesTheApiAsTheLargestIndex) {
    auto script = standalone("");
    testsupport::LogCapture log;
    // Lua counts from 1, so the wrapper passes index - 1. For 0 this wraps in 32 unsigned bits to
    // 4294967295, the number looked for in the log. The script still gets a record, with id 0, and
    // no error is raised.
    EXPECT_EQ(runIn(*script, "assert(veltra.apiinfo.getPinInfo(veltra.NT_TEX_MIX, 0).id == 0)"), "");
    EXPECT_TRUE(log.contains("4294967295")) << ::testing::PrintToString(log.lines());
}

TEST_F(LuaApiInfoModuleTest, TheSystemRecordHasTheMachinesCoreCount) {
    uint32_t clock = 0;
    uint32_t cores = 0;
    // The two leading arguments are null because only the numbers matter. The clock has to be
    // received but is not compared.
    ApiInfo::cpuInfo(nullptr, nullptr, clock, cores);
    auto script = standalone("");
    // The expected count is written into the script as a number. The second argument of assert
    // makes the value from Lua the error text when they differ.
    EXPECT_EQ(runIn(*script, "local s = veltra.apiinfo.getSystemInfo() assert(s.cpuNbCores == " +
                                 std::to_string(cores) + ", s.cpuNbCores) assert(s.veltraVersionNumber == 3040000)"),
              "");
}

TEST_F(LuaApiInfoModuleTest, EmptyCompatibleTypeListsAreNil) {
    auto script = standalone("");
    // Remembers whether an empty graph list occurred at all. Without it the loop could pass
    // without ever having tested nil.
    bool sawEmptyGraphList = false;
    for (int pinType = 0; pinType < 40; ++pinType) {
        const NodeGraphType* graphs = nullptr;
        const NodeType* nodes = nullptr;
        size_t graphCount = 0;
        size_t nodeCount = 0;
        ApiInfo::getCompatibleTypes(static_cast<NodePinType>(pinType), graphs, graphCount, nodes, nodeCount);
        sawEmptyGraphList = sawEmptyGraphList || graphCount == 0;
        // The expected answers are built into the script from the exported API's counts. With a
        // count of 0 it demands g == nil, and the length check passes because of its first half.
        // With a count of 3 it demands that g is not nil and that #g is 3.
        const std::string check = "local g, n = veltra.apiinfo.getCompatibleTypes(" + std::to_string(pinType) +
                                  ") assert((g == nil) == " + (graphCount == 0 ? "true" : "false") +
                                  ") assert((n == nil) == " + (nodeCount == 0 ? "true" : "false") +
                                  ") assert(g == nil or #g == " + std::to_string(graphCount) +
                                  ") assert(n == nil or #n == " + std::to_string(nodeCount) + ")";
        EXPECT_EQ(runIn(*script, check), "") << pinType;
    }
    EXPECT_TRUE(sawEmptyGraphList);
}

}  // namespace
}  // namespace Veltra::luatest
