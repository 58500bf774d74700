// The render pass status row on a render target whose statistics the test sets: box states and colours, the
// tooltip, info passes reading the info samples, the row's size, a real click choosing the displayed pass and
// the row emptied when the render stops.
#include <memory>

#include <gtest/gtest.h>

#include "DialogDoubles.h"
#include "ServiceDoubles.h"
#include "guitestsupport/GuiTest.h"
#include "render/passes/RenderPassId.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/ScriptedRenderSeams.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/RenderPassesStatusComponent.h"

namespace {

using namespace Veltra;

// Each test sets statistics on a target that renders nothing, then looks at the boxes the row has
// made from them. The row holds a raw pointer to the target, so it is created after the target and
// destroyed before it.
class RenderPassesStatusTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        services = std::make_unique<testdoubles::ScopedServices>(&changes, &projects);
        target = std::make_unique<RenderTarget>(std::make_unique<testsupport::ScriptedSceneGraph>(),
                                                std::make_unique<testsupport::ScriptedRenderDataCompiler>());
        row = std::make_unique<RenderPassesStatusComponent>(target.get());
    }
    void TearDown() override {
        GuiTest::TearDown();
        row.reset();
        target.reset();
        services.reset();
    }

    // Statistics of the passes with the beauty and info samples, delivered as the render target does.
    void deliver(std::initializer_list<RenderPassId> passes, uint32_t beauty, uint32_t beautyMax,
                 uint32_t info = 0, uint32_t infoMax = 0) {
        RenderResultStatistics statistics;
        statistics.clear();
        for (RenderPassId id : passes) statistics.addRenderPass(id);
        statistics.beautySamplesPerPixel = beauty;
        statistics.beautyMaxSamplesPerPixel = beautyMax;
        statistics.infoSamplesPerPixel = info;
        statistics.infoMaxSamplesPerPixel = infoMax;
        // The event only announces a change, so the statistics have to be in place before it is
        // posted. The drain then lets the row update before the test looks at it.
        target->setStatisticsForTesting(statistics);
        target->postConsumerEvent(RENDER_EVENT_NEW_STATISTICS);
        drain();
    }
    // Posts a marker behind the messages already waiting and runs the loop until the marker has
    // been handled. Capturing done by reference relies on this function not returning before that.
    static void drain() {
        bool done = false;
        juce::MessageManager::callAsync([&done] { done = true; });
        testsupport::runMessageLoopUntil([&done] { return done; });
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<RenderPassesStatusComponent> row;
};

TEST_F(RenderPassesStatusTest, StatesColoursAndTooltipFollowTheSamples) {
    struct Case {
        uint32_t samples, maximum;
        PassStatus::State state;
        juce::Colour colour;
        const char* stateName;
    };
    // No samples means not started, whatever the maximum. Once there are samples, the pass is
    // finished when they reach the maximum: 50 of 100 is in progress, 100 of 100 is finished, and
    // 5 of 0 is finished too, since a zero maximum is already reached.
    const Case cases[] = {
        {0, 100, PassStatus::NOT_STARTED, juce::Colour(0xffe5e5e5), "not started"},
        {50, 100, PassStatus::IN_PROGRESS, juce::Colour(0xffffa500), "in progress"},
        {100, 100, PassStatus::FINISHED, juce::Colour(0xff00ff00), "finished"},
        {5, 0, PassStatus::FINISHED, juce::Colour(0xff00ff00), "finished"},
    };
    for (const Case& c : cases) {
        deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, c.samples, c.maximum);
        ASSERT_EQ(row->passes().size(), 2u);
        PassStatus& beauty = *row->passes()[0];
        EXPECT_EQ(beauty.state(), c.state) << c.samples << "/" << c.maximum;
        EXPECT_EQ(beauty.textColour(), c.colour) << c.samples << "/" << c.maximum;
        EXPECT_EQ(beauty.getTooltip(), juce::String("Beauty, ") + juce::String(c.samples) + "/" +
                                           juce::String(c.maximum) + " s/px, " + c.stateName);
    }
    // This delivery follows the 5/0 case, so it also shows that a finished box returns to in
    // progress when new statistics say so.
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50, 100);
    EXPECT_EQ(row->passes()[0]->getTooltip(), "Beauty, 50/100 s/px, in progress");
}

// Both passes come from one delivery but read different counters: the beauty pass sees 10/100 and
// is in progress, while the normal pass sees 7/7 and is finished.
TEST_F(RenderPassesStatusTest, InfoPassesShowTheInfoSamples) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_GEOMETRIC_NORMAL}, 10, 100, 7, 7);
    ASSERT_EQ(row->passes().size(), 2u);
    EXPECT_EQ(row->passes()[0]->state(), PassStatus::IN_PROGRESS);
    EXPECT_EQ(row->passes()[1]->state(), PassStatus::FINISHED);
    EXPECT_TRUE(row->passes()[1]->getTooltip().contains("7/7 s/px"));
}

TEST_F(RenderPassesStatusTest, RowSizeFollowsThePassCount) {
    deliver({RENDER_PASS_BEAUTY}, 1, 10);
    // A single pass leaves nothing to choose between, and the row collapses to no height. An empty
    // set behaves differently: it keeps the height of 15 and has no width.
    EXPECT_EQ(row->getHeight(), 0);
    deliver({}, 1, 10);
    EXPECT_EQ(row->getHeight(), 15);
    EXPECT_EQ(row->getWidth(), 0);
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT, RENDER_PASS_DIFFUSE}, 1, 10);
    EXPECT_EQ(row->getWidth(), 96);
    EXPECT_EQ(row->getHeight(), 15);
    // The third box spans 62 to 92, which leaves 4 units to the end of the 96 wide row.
    EXPECT_EQ(row->passes()[2]->getBounds(), juce::Rectangle<int>(62, 0, 30, 15));
}

TEST_F(RenderPassesStatusTest, AClickShowsThePassAndMovesTheHighlight) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT, RENDER_PASS_DIFFUSE}, 50, 100);
    ASSERT_TRUE(row->passes()[0]->isSelected());  // the target shows the beauty pass by default
    workspace_test::Backdrop backdrop(*row);
    show(backdrop, backdrop.getWidth(), backdrop.getHeight());
    screenshot();
    PassStatus& emit = *row->passes()[1];
    // The point is the middle of a box 30 wide and 15 high.
    click(emit, 15, 7);
    RenderPassIdSet shown;
    // The target fills this set with the passes it is to show, so the check covers the click's
    // effect on the target and not just on the row.
    target->asyncTonemapRenderPasses(shown);
    EXPECT_EQ(shown.ids(), std::vector<RenderPassId>{RENDER_PASS_EMIT});
    // Counting over the whole row catches a beauty box that keeps its highlight next to the new
    // one.
    int highlighted = 0;
    for (const auto& box : row->passes()) highlighted += box->isSelected() ? 1 : 0;
    EXPECT_EQ(highlighted, 1);
    EXPECT_TRUE(emit.isSelected());
    EXPECT_EQ(pixel(emit, 1, 1), lookAndFeel.getHighlightColour());
    EXPECT_NE(pixel(*row->passes()[0], 1, 1), lookAndFeel.getHighlightColour());
    // The backdrop is local and dies at the end of this body, before the fixture's TearDown. The
    // base teardown therefore runs here, while the component given to show() still exists, and
    // runs again from the fixture.
    GuiTest::TearDown();
}

TEST_F(RenderPassesStatusTest, StoppingTheRenderEmptiesTheRow) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50, 100);
    // The test leaves the statistics as they are and posts only the stop event, so the event by
    // itself must empty the row. Both the list of passes and the child components are checked, as
    // a box could linger in either.
    target->postConsumerEvent(RENDER_EVENT_STOP);
    drain();
    EXPECT_TRUE(row->passes().empty());
    EXPECT_EQ(row->getNumChildComponents(), 0);
}

}  // namespace
