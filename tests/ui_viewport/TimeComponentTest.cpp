// The time control strip on a project of two root graphs and a fake owner: the slider's range and step in
// frames and seconds, the snapping of times to frames, empty and merged intervals, real typing in the slider's
// box moving both root graphs, time records of foreign graphs, merged undo steps and negative frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/TimeComponent.h"
#include "viewport/TimeControlOwner.h"

namespace {

using namespace Veltra;

// Gives a graph a time interval and nothing else. The strip takes its range from such intervals.
class SpanAnimator : public AttributeAnimator {
public:
    SpanAnimator(float start, float end) : start_(start), end_(end) {}
    void apply(const float&, bool, Attribute&) override {}
    std::pair<float, float> timeSpan() const override { return {start_, end_}; }
    uint32_t changeCount(float, float) const override { return 1; }
    void writeXml(std::ostream&, uint32_t, const char*) const override {}

private:
    float start_, end_;
};

class FakeOwner : public TimeControlOwner {
public:
    void updateTimeControlVisibility() override { ++calls; }
    int calls = 0;
};

// Counts the update notifications of the change manager, to see how many a single move of the time
// causes.
class CountingUpdates : public UpdateObserver {
public:
    void update() override { ++count; }
    int count = 0;
};

// Returns whichever project the fixture has set. The pointer does not own it, so it has to be
// cleared before the project is destroyed.
class ProjectManagerOf : public ProjectManager {
public:
    Project* project = nullptr;
    Project* currentProject() override { return project; }
};

class TimeComponentTest : public testsupport::GuiTest {
protected:
    // The service doubles are installed first, since the graphs and the project made after them
    // may look services up.
    void SetUp() override {
        GuiTest::SetUp();
        services = std::make_unique<testdoubles::ScopedServices>(&changes, &projects, nullptr, &history);
        preferencesGraph = std::make_unique<ApplicationSettingsGraph>();
        project = std::make_unique<ApplicationProject>();
        projects.project = project.get();
        history.reset();
        // The history reads the fixture's clock, so a test can decide how much time passes between
        // two edits without waiting.
        history.setClock([this] { return clock; });
    }
    // Takes things down against the order of SetUp: the strip before the graphs it shows, the
    // history's steps before the preferences, and the services last.
    void TearDown() override {
        GuiTest::TearDown();
        strip.reset();
        projects.project = nullptr;
        project.reset();
        history.release();
        preferencesGraph.reset();
        services.reset();
    }
    // The project's frame rate, time, the scene and settings graphs' intervals and the unit, then the strip.
    void make(float fps, float time, std::pair<float, float> scene, std::pair<float, float> settings,
              TimeComponent::Unit unit) {
        // All attributes and intervals are written before the strip is made, so its first state
        // already reflects them.
        Node* settingsNode = project->projectSettings();
        ASSERT_NE(settingsNode, nullptr);
        settingsNode->setAttributeValue(A_FRAMES_PER_SECOND, fps);
        settingsNode->setAttributeValue(A_TIME, time);
        AppServices::localPreferences()->setAttributeValue(A_TIME_DISPLAY, static_cast<int32_t>(unit));
        AppServices::localPreferences()->setAttributeValue(A_UNDO_STEPS_COUNT, 100);
        const RefPtr<AttributeAnimator> none;
        // An interval counts only if its start is before its end. With {0, 0} the graph gets no
        // animator at all.
        if (scene.first < scene.second)
            project->rootGraph()->replaceAnimator(none, RefPtr<AttributeAnimator>(new SpanAnimator(scene.first, scene.second)));
        if (settings.first < settings.second)
            project->settingsGraph()->replaceAnimator(
                none, RefPtr<AttributeAnimator>(new SpanAnimator(settings.first, settings.second)));
        // On a repeated call the new strip is built before the old one is destroyed, so two of
        // them exist for a moment.
        strip = std::make_unique<TimeComponent>(owner);
    }
    juce::Slider& slider() { return strip->slider().getSlider(); }
    // Edits the value as a user would: a click opens the editor, the old text is selected so that
    // typing replaces it, and return commits the number.
    void typeIntoSliderBox(const juce::String& text) {
        NumericBox& box = strip->slider().getNumericBox();
        click(box, box.getWidth() / 2.0f, box.getHeight() / 2.0f);
        ASSERT_TRUE(box.isBeingEdited());
        if (juce::TextEditor* editor = box.getCurrentTextEditor()) editor->selectAll();
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    ProjectManagerOf projects;
    ApplicationUndoHistory history;
    uint64_t clock = 1000000;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<ApplicationSettingsGraph> preferencesGraph;
    std::unique_ptr<ApplicationProject> project;
    FakeOwner owner;
    std::unique_ptr<TimeComponent> strip;
};

TEST_F(TimeComponentTest, FramesAtTwentyFourFps) {
    make(24, 2.5f, {0, 10}, {0, 0}, TimeComponent::UNIT_FRAME);
    EXPECT_TRUE(strip->hasTimeRange());
    EXPECT_TRUE(strip->slider().isEnabled());
    EXPECT_EQ(slider().getMinimum(), 0.0);
    // 10 s at 24 fps are 240 frames, and the time of 2.5 s is frame 60.
    EXPECT_EQ(slider().getMaximum(), 240.0);
    EXPECT_EQ(slider().getInterval(), 1.0);
    EXPECT_EQ(strip->slider().getValue(), 60.0);
}

TEST_F(TimeComponentTest, SecondsStepByOneFrame) {
    make(24, 2.5f, {0, 10}, {0, 0}, TimeComponent::UNIT_TIME);
    EXPECT_EQ(slider().getMaximum(), 10.0);
    // In seconds the slider still moves frame by frame, so its step is 1/24 s.
    EXPECT_DOUBLE_EQ(slider().getInterval(), 1.0 / 24.0);
    EXPECT_EQ(strip->slider().getValue(), 2.5);
}

TEST_F(TimeComponentTest, TypingAFrameMovesBothRootGraphs) {
    make(24, 2.5f, {0, 10}, {0, 0}, TimeComponent::UNIT_FRAME);
    show(*strip, 700, 30);
    screenshot();
    CountingUpdates updates;
    // Added after make, so the setup does not count, and removed before the local observer goes
    // out of scope.
    changes.addUpdateObserver(&updates);
    typeIntoSliderBox("61");
    changes.removeUpdateObserver(&updates);
    EXPECT_EQ(updates.count, 1);  // only the settings graph's move notifies
    // Frame 61 is about 2.54 s. The exact comparison works because the same float division is
    // expected from the strip.
    const float expected = 61.0f / 24.0f;
    EXPECT_EQ(project->rootGraph()->attributes().time(), expected);
    EXPECT_EQ(project->settingsGraph()->attributes().time(), expected);
    EXPECT_EQ(strip->currentTime(), expected);
    EXPECT_EQ(strip->slider().getValue(), 61.0);
}

TEST_F(TimeComponentTest, TimesCloseToAFrameSnapToIt) {
    make(30, 0.1f, {0, 10}, {0, 0}, TimeComponent::UNIT_FRAME);
    // 0.1 has no exact float value, but the display must still land on the whole frame 3.
    EXPECT_EQ(strip->slider().getValue(), 3.0);
    EXPECT_EQ(strip->displayValue(0.1f), 3.0);
}

TEST_F(TimeComponentTest, AnEmptyRangeDisablesTheSlider) {
    for (TimeComponent::Unit unit : {TimeComponent::UNIT_TIME, TimeComponent::UNIT_FRAME}) {
        make(24, 0, {0, 0}, {0, 0}, unit);
        EXPECT_FALSE(strip->hasTimeRange()) << unit;
        EXPECT_FALSE(strip->slider().isEnabled()) << unit;
        EXPECT_EQ(slider().getMinimum(), 0.0) << unit;
        // The slider keeps a range from 0 to 1, so it never has one of zero length even while it
        // is disabled.
        EXPECT_EQ(slider().getMaximum(), 1.0) << unit;
    }
}

TEST_F(TimeComponentTest, IntervalsOfTheTwoGraphsMerge) {
    make(24, 0, {0, 0}, {2, 5}, TimeComponent::UNIT_TIME);
    EXPECT_EQ(strip->rangeStart(), 2.0f);
    EXPECT_EQ(strip->rangeEnd(), 5.0f);
    // The union of [1, 3] and [2, 5] is [1, 5]. The existing strip has to notice the new animator,
    // as it is not made again.
    project->rootGraph()->replaceAnimator({}, RefPtr<AttributeAnimator>(new SpanAnimator(1, 3)));
    EXPECT_EQ(strip->rangeStart(), 1.0f);
    EXPECT_EQ(strip->rangeEnd(), 5.0f);
    EXPECT_GE(owner.calls, 1);
}

TEST_F(TimeComponentTest, TimeRecordsOfOtherGraphsLeaveTheSlider) {
    make(24, 1.0f, {0, 10}, {0, 0}, TimeComponent::UNIT_FRAME);
    RootNodeGraph foreign(standardGraphInfo(), "Script graph", kCurrentSceneVersion);
    // Would be frame 120 if the strip listened to every graph. It has to stay at frame 24, the
    // project's 1 s.
    foreign.updateTime(5.0f, false);
    EXPECT_EQ(strip->slider().getValue(), 24.0);
    project->settingsGraph()->updateTime(2.0f, false);
    EXPECT_EQ(strip->slider().getValue(), 48.0);
}

TEST_F(TimeComponentTest, MovesWithinASecondMakeOneUndoStep) {
    make(24, 0.0f, {0, 10}, {0, 0}, TimeComponent::UNIT_FRAME);
    strip->slider().getNumericBox().setValue(10, true);
    // The clock counts milliseconds: the second move comes 500 ms after the first and joins its
    // step, the third comes 1500 ms later and starts a new one.
    clock += 500;
    strip->slider().getNumericBox().setValue(20, true);
    clock += 1500;
    strip->slider().getNumericBox().setValue(30, true);
    // The first undo takes back only the move to 30, the second takes back 10 and 20 together and
    // so returns to 0.
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(project->rootGraph()->attributes().time(), 20.0f / 24.0f);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(project->rootGraph()->attributes().time(), 0.0f);
}

TEST_F(TimeComponentTest, NegativeFramesWork) {
    make(24, 0.0f, {-1, 2}, {0, 0}, TimeComponent::UNIT_FRAME);
    EXPECT_EQ(strip->firstFrame(), -24);
    EXPECT_EQ(strip->lastFrame(), 48);
    EXPECT_TRUE(strip->slider().isEnabled());
    EXPECT_EQ(slider().getMinimum(), -24.0);
    EXPECT_EQ(slider().getMaximum(), 48.0);
}

// Long ranges at high frame rates: frame numbers past 2^31 keep their value and sign, the slider runs over
// them, and rates beyond any range saturate at the largest frame instead of wrapping.
TEST_F(TimeComponentTest, LongRangesAtHighRatesKeepTheirFrames) {
    struct Case {
        float fps;
        float start, end;  // seconds
    };
    // 1000 fps over 1e7 s gives 1e10 frames, well past 2^31. In the last case the product exceeds
    // the float range, becomes infinite and has to end at kMaxFrame.
    const Case cases[] = {{24, 0, 1e7f},      {1000, 0, 1e4f},   {1000, -1e7f, 1e7f}, {1e5f, 0, 1e7f},
                          {1e6f, -1e5f, 1e5f}, {120, 0, 8.3e4f},  {3e38f, 0, 1e7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps over [" << c.start << ", " << c.end << "]");
        make(c.fps, 0.0f, {c.start, c.end}, {0, 0}, TimeComponent::UNIT_FRAME);
        const double limit = double(TimeComponent::kMaxFrame);
        // The 0.1 frame of tolerance absorbs rounding: an end at 48.05 frames stays at 48, one at
        // 48.2 becomes 49. The start is rounded the other way, so the range covers the interval.
        const double first = std::clamp(std::floor(double(c.start * c.fps + 0.1f)), -limit, limit);
        const double last = std::clamp(std::ceil(double(c.end * c.fps - 0.1f)), -limit, limit);
        EXPECT_EQ(strip->firstFrame(), int64_t(first));
        EXPECT_EQ(strip->lastFrame(), int64_t(last));
        EXPECT_LT(strip->firstFrame(), strip->lastFrame());
        EXPECT_TRUE(strip->hasTimeRange());
        EXPECT_TRUE(strip->slider().isEnabled());
        EXPECT_EQ(slider().getMinimum(), first);
        EXPECT_EQ(slider().getMaximum(), last);
        // A fresh project for the next case: the intervals of this one stay with its graphs.
        strip.reset();
        // The strip is already gone and the manager's pointer is cleared before the old project is
        // destroyed by the assignment.
        projects.project = nullptr;
        project = std::make_unique<ApplicationProject>();
        projects.project = project.get();
    }
}

TEST_F(TimeComponentTest, ZeroFpsNeverGivesAnInfiniteStep) {
    make(0, 0.0f, {0, 10}, {0, 0}, TimeComponent::UNIT_TIME);
    // A step of 1/fps would be a division by zero, so a step of a thousandth of a second is used.
    EXPECT_DOUBLE_EQ(slider().getInterval(), 1.0 / 1000.0);
    // The synchronous notification makes the strip switch units before the next line. At 0 fps
    // both ends fall on frame 0, so no range is left.
    strip->unitBox().setSelectedId(TimeComponent::UNIT_FRAME, juce::sendNotificationSync);
    EXPECT_FALSE(strip->hasTimeRange());
    EXPECT_FALSE(strip->slider().isEnabled());
}

}  // namespace
