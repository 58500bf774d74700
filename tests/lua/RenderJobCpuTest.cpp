// A render job graph with a real Lua script on the real render core (the CPU driver and program): skipped
// and failed frames, a frame rendered to the end whose finished image runs the script with SAVE_ERROR, and
// the time changes that do or do not run the script.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "RenderEngineFixture.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/RenderJobGraph.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"

namespace Veltra::luatest {
namespace {

// Frame 0 is skipped, frame 1 has no node, frame 2 renders the node behind the job's input linker; every
// evaluation prints the status it sees.
constexpr const char* kJobScript =
    "return {\n"
    "  onIterate = function(self, g, frame)\n"
    "    if frame == 0 then return nil, true end\n"
    "    if frame == 1 then return nil, false end\n"
    "    return veltra.node.getInputNode(veltra.nodegraph.getInputNodes(g)[1], veltra.P_INPUT), false\n"
    "  end,\n"
    "  onEvaluate = function(self, g)\n"
    "    print('status ' .. veltra.nodegraph.getAttribute(g, veltra.A_STATUS))\n"
    "    return true\n"
    "  end}\n";

class RenderJobCpuTest : public renderenginetest::RenderEngineTest {
protected:
    testsupport::LogCapture log;
    RenderJobGraph* job = nullptr;

    void SetUp() override {
        job = dynamic_cast<RenderJobGraph*>(root.createGraph(GT_RENDER_JOB, 0, "", false, {0, 0}));
        ASSERT_NE(job, nullptr);
        Node* linker = job->createNode(NT_IN_RENDERTARGET, 0, "target", false, false, {0, 0});
        linker->pin(P_INPUT)->connectTo(renderTargetNode, 0);
        job->setAttributeValue(A_SCRIPT, std::string(kJobScript));
        job->evaluate(false, true);
        ASSERT_NE(job->script(), nullptr);
        printed();
    }
    void TearDown() override { root.deleteItem(job, false); }
    // The statuses the script's evaluations printed (as log lines) since the last call.
    std::vector<std::string> printed() {
        static const std::regex status("^status -?\\d+$");
        const std::vector<std::string> all = log.lines();
        std::vector<std::string> lines;
        for (size_t i = seenLines; i < all.size(); ++i)
            if (std::regex_match(all[i], status)) lines.push_back(all[i]);
        seenLines = all.size();
        return lines;
    }
    size_t seenLines = 0;
    void act(int32_t action, int32_t index = 0) {
        job->setAttributeValue(A_INDEX, index);
        job->setAttributeValue(A_STATUS, int32_t(RenderJobGraph::STATUS_NONE));
        job->setAttributeValue(A_ACTION, action);
        job->evaluate(false, true);
    }
    int32_t status() const { return job->getAttributeValue<int32_t>(A_STATUS); }
    using Lines = std::vector<std::string>;
};

TEST_F(RenderJobCpuTest, FramesEndSkippedFailedOrWithTheFinishedImage) {
    act(RenderJobGraph::START_ITERATION);
    EXPECT_TRUE(job->followsRenderEvents());
    act(RenderJobGraph::RENDER, 0);
    EXPECT_EQ(status(), RenderJobGraph::SKIPPED);
    act(RenderJobGraph::RENDER, 1);
    EXPECT_EQ(status(), RenderJobGraph::RENDER_ERROR);
    printed();

    act(RenderJobGraph::RENDER, 2);
    EXPECT_EQ(status(), RenderJobGraph::STATUS_NONE) << "the frame waits for its image";
    EXPECT_TRUE(printed().empty());
    ASSERT_TRUE(runUntil([&] { return status() != RenderJobGraph::STATUS_NONE; }));
    EXPECT_EQ(status(), RenderJobGraph::SAVE_ERROR) << "the script saved nothing";
    EXPECT_EQ(target->currentState(), STATE_FINISHED);
    EXPECT_EQ(printed(), (Lines{"status 4"}));

    act(RenderJobGraph::FINISH_ITERATION);
    EXPECT_FALSE(job->followsRenderEvents());
}

TEST_F(RenderJobCpuTest, ATimeChangeAloneDoesNotRunTheScriptAFrameRateChangeDoes) {
    root.updateTime(0.25f, false);
    EXPECT_TRUE(printed().empty());
    changes.notifyTimeChanged(TimeChangeEvent{TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
    EXPECT_EQ(printed(), (Lines{"status 0"}));
}

}  // namespace
}  // namespace Veltra::luatest
