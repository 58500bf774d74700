// Animating attributes through ApiItem: where the samples of a time sampling lie and when the animation
// ends, the root graph's time span, the three keys with their lines, mismatched values that are attached but
// never applied, the refusals of what cannot be read, clearing and explicit evaluation.
#include <cstdio>
#include <limits>

#include "NodeApiFixture.h"
#include "nodes/AttributeAnimator.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra::nodeapitest {
namespace {

// Counts the time changes of any root graph.
class TimeCounter : public TimeObserver {
public:
    // Writes animations through ApiItem and inspects the animator left on the node's attribute,
    // found with animatorOf. Time is moved through the root graph's handle, after which the
    // attribute's value shows whether the animation was applied. Log lines are compared in full
    // through linesOf, whose first argument switches the additional diagnostics on or off.
    void onTimeChanged(const TimeChangeEvent& event) override { count += event.kind == event.TIME_CHANGED ? 1 : 0; }
    int count = 0;
};

class AnimationWritingTest : public NodeApiTest {
protected:
    TimeCounter timeEvents;
    Node* texture = add(NT_TEX_FLOAT, "grey");
    const float three[3] = {1, 2, 3};

    // Null when the attribute has no animator or one of another class.
    const RegularAnimator* animatorOf(NodeItem* item, AttributeId id) {
        return dynamic_cast<const RegularAnimator*>(item->attributes().attribute(id).animator().get());
    }
    // The text %p gives for a pointer, null included, depends on the platform, so expected lines
    // are built with it and not written out.
    static std::string pointerText(const void* pointer) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", pointer);
        return text;
    }
};

TEST_F(AnimationWritingTest, EndTimeAndSampleTimesFollowTheTimeSampling) {
    struct Case {
        AnimationType type;
        float endTime;
    };
    // Three samples 0.5 apart lie at 0, 0.5 and 1. ONCE and LOOP end with the last sample at 1;
    // PINGPONG also runs back, so it ends at 2.
    for (const Case& c : {Case{ANIMATION_ONCE, 1}, Case{ANIMATION_PINGPONG, 2}, Case{ANIMATION_LOOP, 1}}) {
        item(texture)->setAnim(A_VALUE, ApiTimeSampling(0.5f, ApiTimeSampling::endTimeAuto(), c.type), three, 3, true);
        const RegularAnimator* animator = animatorOf(texture, A_VALUE);
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->endTime(), c.endTime) << c.type;
        EXPECT_EQ(animator->animationType(), c.type);
    }

    const float pattern[] = {0, 0.25f};
    const float five[] = {1, 2, 3, 4, 5};
    item(texture)->setAnim(A_VALUE, ApiTimeSampling(pattern, 2, 1, ApiTimeSampling::endTimeAuto(), ANIMATION_ONCE),
                           five, 5, true);
    const RegularAnimator* animator = animatorOf(texture, A_VALUE);
    // The pattern repeats with the period 1: sample 3 is the second time of the second round, 1 +
    // 0.25 = 1.25, and sample 4 opens the third round at 2, which is also the end time.
    const float expected[] = {0, 0.25f, 1, 1.25f, 2};
    for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(animator->sampleTime(i), expected[i]) << i;
    EXPECT_EQ(animator->endTime(), 2.0f);
    // The caller's buffers are free again: the animator holds copies.
    EXPECT_NE(animator->pattern().data(), pattern);

    // A block form with no time samples is the per-sample form.
    item(texture)->setAnim(A_VALUE, ApiTimeSampling(1, 10, ANIMATION_LOOP), 0, three, 3, false);
    EXPECT_EQ(animatorOf(texture, A_VALUE)->numTimes(), 0u);
    // An explicit end time is kept and not computed from the samples.
    EXPECT_EQ(animatorOf(texture, A_VALUE)->endTime(), 10.0f);
}

TEST_F(AnimationWritingTest, TheRootGraphsTimeSpanGrowsAndShrinks) {
    ApiRootNodeGraph* scene = apiHandle(&root);
    EXPECT_EQ(scene->animationTimeSpan(), (Vec2<float>{0, 0}));
    item(texture)->setAnim("value", ApiTimeSampling(0.5f, ApiTimeSampling::endTimeAuto(), ANIMATION_ONCE), three, 3,
                           true);
    // The span reaches to the last sample: two steps of 0.5.
    EXPECT_EQ(scene->animationTimeSpan(), (Vec2<float>{0, 1}));
    scene->updateTime(0.5f, false);
    EXPECT_FLOAT_EQ(texture->attributes().attribute(A_VALUE).getFloat(), 2.0f);

    // The current time again sends nothing, whatever sendUpdate says.
    changes.addTimeObserver(&timeEvents);
    // A baseline, since the steps above may already have sent updates.
    const int updatesBefore = updates.count;
    scene->updateTime(0.5f, true);
    EXPECT_EQ(timeEvents.count, 0);
    EXPECT_EQ(updates.count, updatesBefore);
    // A new time, so one time change and one update go out. It also moves the attribute to the
    // last sample, 3, the value expected after clearing.
    scene->updateTime(1.0f, true);
    EXPECT_EQ(timeEvents.count, 1);
    EXPECT_EQ(updates.count, updatesBefore + 1);
    // The observer is a member of this fixture and must be unregistered before it is destroyed.
    changes.removeTimeObserver(&timeEvents);

    // Cleared, the attribute keeps the value it last took.
    item(texture)->clearAnim(A_VALUE);
    EXPECT_EQ(scene->animationTimeSpan(), (Vec2<float>{0, 0}));
    EXPECT_FALSE(texture->attributes().attribute(A_VALUE).animator());
    EXPECT_FLOAT_EQ(texture->attributes().attribute(A_VALUE).getFloat(), 3.0f);
}

TEST_F(AnimationWritingTest, KeysAndTheirLines) {
    uint32_t index = 0;
    // The index is looked up and put into the expected lines, so the test doesn't depend on the
    // order of the attributes.
    ASSERT_TRUE(item(texture)->findAttr(A_VALUE, index));
    const std::string grey = describeItem(texture);
    const std::string values = pointerText(three);
    const ApiTimeSampling sampling(1, ApiTimeSampling::endTimeAuto(), ANIMATION_LOOP);
    // The line names the attribute by the key used: identifier with number, quoted name, or index
    // in brackets.
    EXPECT_EQ(linesOf(true, [&] { item(texture)->setAnim(A_VALUE, sampling, three, 3, false); }),
              Lines{"setting animation of attribute A_VALUE (185) of " + grey + " to float array " + values +
                    " with size 3"});
    EXPECT_EQ(linesOf(true, [&] { item(texture)->setAnim("value", sampling, three, 3, false); }),
              Lines{"setting animation of attribute 'value' of " + grey + " to float array " + values +
                    " with size 3"});
    // The block form with 3 time samples is meant for array attributes, so on this plain float it
    // adds the mismatch line although the element type fits.
    EXPECT_EQ(linesOf(true, [&] { item(texture)->setAnimIx(index, sampling, 3, three, 3, false); }),
              (Lines{"setting animation of attribute [" + std::to_string(index) + "] of " + grey +
                         " to float array " + values + " with size 3",
                     "type of attribute [" + std::to_string(index) + "] of " + grey +
                         " doesn't match type of animation data"}));
    EXPECT_EQ(linesOf(true, [&] { item(texture)->clearAnim("value"); }),
              Lines{"clearing animation from attribute 'value' of " + grey});

    // A missing attribute: named under the flag, reported by the model in every case; nothing is attached.
    EXPECT_EQ(linesOf(false, [&] { item(texture)->setAnim(A_VERTICES, sampling, three, 3, true); }),
              Lines{"Tried to access attribute via invalid ID A_VERTICES (" + std::to_string(int(A_VERTICES)) + ")"});
    // A typed null, since the element type comes from the pointer and appears in the line as
    // "float array".
    const float* none = nullptr;
    const Lines missing = linesOf(true, [&] { item(texture)->setAnim("nothing", sampling, none, 5, false); });
    // The order is fixed: the announcement, the diagnostic under the flag, then the model's own
    // line.
    EXPECT_EQ(missing, (Lines{"setting animation of attribute 'nothing' of " + grey + " to float array " +
                                  pointerText(nullptr) + " with size 5",
                              grey + " doesn't have an attribute 'nothing'",
                              "Tried to access attribute via invalid name 'nothing'"}));
    EXPECT_EQ(linesOf(true, [&] { item(texture)->clearAnimIx(999); }),
              (Lines{"clearing animation from attribute [999] of " + grey, grey + " doesn't have an attribute [999]",
                     "Tried to access attribute via invalid index 999"}));

    // A null values pointer attaches an animator without values.
    item(texture)->setAnim(A_VALUE, sampling, static_cast<const float*>(nullptr), 5, false);
    ASSERT_NE(animatorOf(texture, A_VALUE), nullptr);
    // The data type follows the pointer's type even with no values behind it.
    EXPECT_EQ(animatorOf(texture, A_VALUE)->dataType(), AT_FLOAT);

    EXPECT_EQ(linesOf(true, [&] { item(texture)->evaluate(); }), Lines{"explicitely evaluating " + grey});
    const Lines nullLines = linesOf(true, [&] { nullHandle<ApiItem>()->evaluate(); });
    // Guards the two indexed reads below; further lines may follow them.
    ASSERT_GE(nullLines.size(), 2u);
    EXPECT_EQ(nullLines[0], "explicitely evaluating NULL item");
    EXPECT_EQ(nullLines[1], "Tried to access null item");
}

// Values of another type are attached as they are; applying them leaves the attribute's value, at every time.
TEST_F(AnimationWritingTest, MismatchedValuesAreAttachedButNeverApplied) {
    Node* mesh = add(NT_GEO_MESH, "mesh");
    // The rest depends on this being an int attribute; with floats there would be no mismatch to
    // test.
    ASSERT_EQ(mesh->attributes().attribute(A_HAIR_INTERPOLATION).info().type, uint32_t(AT_INT));
    // 42 is none of the animated values, so a sample that was applied would be noticed.
    item(mesh)->set(A_HAIR_INTERPOLATION, 42, false);
    const ApiTimeSampling sampling(0.5f, ApiTimeSampling::endTimeAuto(), ANIMATION_PINGPONG);
    const std::string described = describeItem(mesh);
    const std::string id = "A_HAIR_INTERPOLATION (" + std::to_string(int(A_HAIR_INTERPOLATION)) + ")";
    EXPECT_EQ(linesOf(true, [&] { item(mesh)->setAnim(A_HAIR_INTERPOLATION, sampling, three, 3, false); }),
              (Lines{"setting animation of attribute " + id + " of " + described + " to float array " +
                         pointerText(three) + " with size 3",
                     "type of attribute " + id + " of " + described + " doesn't match type of animation data"}));
    EXPECT_EQ(animatorOf(mesh, A_HAIR_INTERPOLATION)->dataType(), AT_FLOAT);
    EXPECT_TRUE(linesOf(false, [&] { item(mesh)->setAnim(A_HAIR_INTERPOLATION, sampling, three, 3, false); }).empty());
    // A block of arrays on a plain attribute, and one value per sample on an array attribute.
    const int block[] = {7, 8, 9, 10};
    const ApiTimeSampling blockSampling(1, ApiTimeSampling::endTimeAuto(), ANIMATION_LOOP);
    Node* other = add(NT_GEO_MESH, "other mesh");
    item(other)->set(A_HAIR_INTERPOLATION, 5, false);
    // Ints on an int attribute, so just the shape is wrong: 4 values in 2 time samples make arrays
    // of 2 elements.
    item(other)->setAnim(A_HAIR_INTERPOLATION, blockSampling, 2, block, 4, false);
    item(mesh)->set(A_VERTICES_PER_POLY, block, 3, false);
    // The reverse case: four single ints for an attribute that holds an array of three.
    item(mesh)->setAnim(A_VERTICES_PER_POLY, blockSampling, block, 4, false);

    ApiRootNodeGraph* scene = apiHandle(&root);
    // Started after the setup, so it sees only what moving the time and evaluating write.
    testsupport::LogCapture log;
    // The times run from 0.3 to about 3, past the end of the ping-pong animation at 2, so its way
    // forth, its way back and the time after it are all covered.
    for (int step = 1; step <= 10; ++step) {
        scene->updateTime(0.3f * float(step), false);
        item(mesh)->evaluate();
        item(other)->evaluate();
    }
    const AttributeSet& attributes = mesh->attributes();
    EXPECT_EQ(attributes.attribute(A_HAIR_INTERPOLATION).getInt(), 42);
    EXPECT_EQ(other->attributes().attribute(A_HAIR_INTERPOLATION).getInt(), 5);
    // Still the three elements set above, not the four animated values.
    EXPECT_EQ(attributes.attribute(A_VERTICES_PER_POLY).getIntArray()->size(), 3u);
    EXPECT_EQ(log.count("Wrong type of refArray in AttributeAnimator"), 0);
}

TEST_F(AnimationWritingTest, WhatCannotBeReadIsRefusedAndChangesNothing) {
    Node* text = add(NT_STRING, "label");
    const ApiTimeSampling sampling(1, ApiTimeSampling::endTimeAuto(), ANIMATION_LOOP);
    // The null sits in the middle, so the refusal has to name its position, counted from 0.
    const char* texts[] = {"a", nullptr, "c"};
    const std::string label = describeItem(text);
    // The flag is off here: refusals are logged regardless of it.
    EXPECT_EQ(linesOf(false, [&] { item(text)->setAnim(A_VALUE, sampling, texts, 3, true); }),
              Lines{"refused to animate attribute A_VALUE (185) of " + label + ": text 1 of the values is null"});
    EXPECT_EQ(linesOf(false, [&] { item(texture)->setAnim(nullptr, sampling, three, 3, true); }),
              Lines{"refused to animate attribute '(null)' of " + describeItem(texture) + ": no attribute name given"});
    // Claims 4 pattern times with a null pattern, so the refusal has to come before the pattern is
    // read.
    const ApiTimeSampling broken(nullptr, 4, 1, 0, ANIMATION_LOOP);
    EXPECT_EQ(linesOf(false, [&] { item(texture)->setAnim(A_VALUE, broken, three, 3, true); }),
              Lines{"refused to animate attribute A_VALUE (185) of " + describeItem(texture) +
                    ": a time sampling of 4 pattern times has no pattern"});
    // A refusal leaves no animator behind, not even one without values.
    EXPECT_FALSE(text->attributes().attribute(A_VALUE).animator());
    EXPECT_FALSE(texture->attributes().attribute(A_VALUE).animator());

    // Texts are copied and stored as AT_STRING.
    texts[1] = "b";
    item(text)->setAnim(A_VALUE, sampling, texts, 3, true);
    EXPECT_EQ(animatorOf(text, A_VALUE)->dataType(), AT_STRING);
    // The attribute shows the first text right after the call, with no change of time.
    EXPECT_STREQ(text->attributes().attribute(A_VALUE).getString(), "a");
}

}  // namespace
}  // namespace Veltra::nodeapitest
