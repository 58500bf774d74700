// Motion sampling: shutter intervals, which transforms count as animated and how many intervals they need,
// placement samples taken from a scratch copy (the live pin at the node's own time), scatter samples per
// instance, and the scene motion test over geometry pins.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "RenderSceneFixture.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/NodePin.h"
#include "render/motion/AnimatedTransforms.h"
#include "render/motion/MotionInterval.h"
#include "render/motion/PlacementSampling.h"
#include "render/motion/ScatterSampling.h"
#include "render/motion/SceneMotion.h"
#include "render/settings/AnimationSettings.h"

namespace {

using namespace Veltra;

// Writes a value computed from the time and reports a scripted change count.
class ScriptedAnimator : public AttributeAnimator {
public:
    // The written value and the change count are independent, so a case can claim many changes
    // without moving anything, or turn far with a count of 1.
    ScriptedAnimator(std::function<void(float, Attribute&)> write, uint32_t changes)
        : write_(std::move(write)), changes_(changes) {}
    void apply(const float& time, bool, Attribute& attribute) override { write_(time, attribute); }
    std::pair<float, float> timeSpan() const override { return {0.0f, 10.0f}; }
    // Ignores the asked interval: a test gets the same count for every shutter, which makes the
    // number of samples predictable.
    uint32_t changeCount(float, float) const override { return changes_; }
    void writeXml(std::ostream&, uint32_t, const char*) const override {}

private:
    std::function<void(float, Attribute&)> write_;
    uint32_t changes_;
};

// x = rate * time on the first component of a three-float value.
RefPtr<AttributeAnimator> linearX(float rate, uint32_t changes) {
    // The rate is captured by value because the animator outlives this call.
    return makeRef<ScriptedAnimator>([rate](float t, Attribute& a) { a.setFloat3({rate * t, 0, 0}); }, changes);
}

TEST(MotionInterval, ShutterAroundTheNodeTime) {
    struct Case {
        float shutter;
        int32_t alignment;
        float framesPerSecond;
        bool sampled;
        float open;
        float close;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Half a frame at 25 frames per second is 0.5 / 25 = 0.02 s. Around node time 2 that gives
    // 1.99 to 2.01 when centred, 1.98 to 2 before and 2 to 2.02 after. Zero, negative and NaN
    // shutters and a zero frame rate must all leave the interval unsampled; NaN has its own row
    // because a test for "less than or equal to zero" would let it pass.
    const Case cases[] = {
        {0.5f, SHUTTER_ALIGNMENT_SYMMETRIC, 25, true, 1.99f, 2.01f},
        {0.5f, SHUTTER_ALIGNMENT_BEFORE, 25, true, 1.98f, 2.0f},
        {0.5f, SHUTTER_ALIGNMENT_AFTER, 25, true, 2.0f, 2.02f},
        {0.0f, SHUTTER_ALIGNMENT_AFTER, 25, false, 0, 0},
        {-0.5f, SHUTTER_ALIGNMENT_SYMMETRIC, 25, false, 0, 0},
        {nan, SHUTTER_ALIGNMENT_AFTER, 25, false, 0, 0},
        {0.5f, SHUTTER_ALIGNMENT_AFTER, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        AnimationSettings settings;
        settings.shutterTime = c.shutter;
        settings.shutterAlignment = c.alignment;
        const MotionInterval interval = shutterInterval(settings, c.framesPerSecond, 2.0f);
        EXPECT_EQ(interval.sampled(), c.sampled) << c.shutter << " " << c.alignment << " " << c.framesPerSecond;
        if (!c.sampled) continue;
        // Neighbouring floats near 2 are about 2.4e-7 apart, so the tolerance allows a few
        // rounding steps.
        EXPECT_NEAR(interval.open, c.open, 1e-6f);
        EXPECT_NEAR(interval.close, c.close, 1e-6f);
    }
}

class MotionSamplingTest : public rendertest::RenderSceneTest {
protected:
    // A root graph of its own has its own time, so sampling can move through the shutter without
    // moving the scene.
    RootNodeGraph scratch{standardGraphInfo(), "Scratch", kCurrentSceneVersion};

    // A placement whose transform is a transform value node.
    Node* placement() {
        Node* node = add(NT_GEO_PLACEMENT);
        return node;
    }
    // Relies on a new placement coming with a node behind its transform pin; the first copy test
    // checks this.
    Node* transformOf(Node* placementNode) { return placementNode->pin(P_TRANSFORM)->inputNode(); }
    void moveSceneTo(float time) { RootNodeGraph::evaluateTime(root, time); }
};

TEST_F(MotionSamplingTest, OnlyAnimatedTransformsAreCopied) {
    Node* still = transformOf(placement());
    ASSERT_NE(still, nullptr);
    ASSERT_EQ(still->type(), NT_TRANSFORM_VALUE);
    EXPECT_EQ(copyAnimatedTransform(scratch, still), nullptr);

    Node* moving = transformOf(placement());
    moving->setAnimator(A_TRANSLATION, linearX(1, 1), 3);
    Node* copy = copyAnimatedTransform(scratch, moving);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rootGraph(), &scratch);
    // The copy shares the animator object instead of cloning it. Giving the scene's node another
    // animator later therefore leaves the copy with the old one, which the placement test below
    // uses to tell the two apart.
    EXPECT_EQ(copy->attributes().attribute(A_TRANSLATION).animator().get(),
              moving->attributes().attribute(A_TRANSLATION).animator().get());
}

TEST_F(MotionSamplingTest, ComponentTransformsCopyTheirAnimatedInputs) {
    Node* transform = add(NT_TRANSFORM_3D);
    Node* angles = add(NT_FLOAT);
    transform->pin(P_ROTATION)->connectTo(angles, 0);
    // A connected input alone is not enough: without an animator on the float node there is
    // nothing to sample and no copy is made.
    EXPECT_EQ(copyAnimatedTransform(scratch, transform), nullptr);

    angles->setAnimator(A_VALUE, linearX(100, 1), 3);
    Node* copy = copyAnimatedTransform(scratch, transform);
    ASSERT_NE(copy, nullptr);
    Node* copiedAngles = copy->pin(P_ROTATION)->inputNode();
    ASSERT_NE(copiedAngles, nullptr);
    // The input must be copied along with the transform. If the copy still pointed at the scene's
    // float node, moving the scratch time would not change its angle.
    EXPECT_NE(copiedAngles, angles);
    EXPECT_EQ(copiedAngles->rootGraph(), &scratch);
    // 100 degrees per second over [0, 0.5]: 50 degrees give 3 intervals.
    EXPECT_EQ(transformSampleCount(*copy, {0.0f, 0.5f}), 3);
}

TEST_F(MotionSamplingTest, RotationAndChangeCountsDecideTheIntervals) {
    struct Case {
        float degreesOverShutter;
        uint32_t changeCount;
        size_t matrices;
    };
    // There is one matrix more than there are intervals, as both ends are sampled: 3 intervals
    // give 4 matrices, and the limit of 64 gives 65.
    const Case cases[] = {
        {45, 1, 4},      // 45 degrees: two full 20s, 3 intervals
        {19, 1, 2},      // below 20 degrees: the change count's single interval
        {0, 100, 65},    // more than 64 intervals are cut to 64
        {5000, 1, 65},   // as is a huge rotation
    };
    const MotionInterval interval{1.0f, 1.5f};
    for (const Case& c : cases) {
        Node* place = placement();
        Node* transform = transformOf(place);
        // The shutter lasts 0.5 s, so dividing by 0.5 turns degrees over the shutter into degrees
        // per second: 45 becomes 90 per second, which goes from 90 degrees at 1.0 to 135 at 1.5.
        transform->setAnimator(A_ROTATION, linearX(c.degreesOverShutter / 0.5f, c.changeCount), 3);
        Node* copy = copyAnimatedTransform(scratch, transform);
        ASSERT_NE(copy, nullptr);
        const std::vector<Matrix<float>> matrices =
            samplePlacementTransform(scratch, *transform, *copy, *place->pin(P_TRANSFORM), interval);
        EXPECT_EQ(matrices.size(), c.matrices) << c.degreesOverShutter << " " << c.changeCount;
    }
}

TEST_F(MotionSamplingTest, PlacementSamplesRunOpenToCloseOnTheCopyOnly) {
    // Sets the node's own time to 1.0, the end of the first interval below and the start of the
    // second.
    moveSceneTo(1.0f);
    Node* place = placement();
    Node* transform = transformOf(place);
    transform->setAnimator(A_TRANSLATION, linearX(1, 2), 3);
    Node* copy = copyAnimatedTransform(scratch, transform);
    ASSERT_NE(copy, nullptr);
    // From here on the scene's node moves twice as fast: samples at its own time show the live pin.
    transform->setAnimator(A_TRANSLATION, linearX(2, 2), 3);
    const float scratchTime = scratch.attributes().time();

    struct Case {
        MotionInterval interval;
        std::vector<float> expectedX;
    };
    // A change count of 2 gives two intervals and three samples, here 0.98, 0.99 and 1.0. The copy
    // would give x = 1.0 at the last one, but the live pin gives 2 * 1.0, so the value shows which
    // source was read.
    const Case cases[] = {
        {{0.98f, 1.0f}, {0.98f, 0.99f, 2.0f}},  // "Before": the last sample is the node's time
        {{1.0f, 1.02f}, {2.0f, 1.01f, 1.02f}},  // "After": the first one is
    };
    for (const Case& c : cases) {
        const std::vector<Matrix<float>> matrices =
            samplePlacementTransform(scratch, *transform, *copy, *place->pin(P_TRANSFORM), c.interval);
        // Stops the test on a wrong count, since the loop below indexes both lists together.
        ASSERT_EQ(matrices.size(), c.expectedX.size());
        for (size_t i = 0; i < matrices.size(); ++i) EXPECT_NEAR(matrices[i].m[0][3], c.expectedX[i], 1e-5f) << i;
    }
    // Sampling must leave no trace: the scene's node stays at its time, its pin still gives the
    // live matrix, and the scratch graph is back at the time it had before.
    EXPECT_EQ(transform->attributes().time(), 1.0f);
    EXPECT_FLOAT_EQ(place->pin(P_TRANSFORM)->getMatrix().m[0][3], 2.0f);
    EXPECT_EQ(scratch.attributes().time(), scratchTime);

    // Without room for samples the current matrix is the only one.
    const auto single = samplePlacementTransform(scratch, *transform, *copy, *place->pin(P_TRANSFORM), {1, 1});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FLOAT_EQ(single[0].m[0][3], 2.0f);
}

TEST_F(MotionSamplingTest, ScatterInstancesFollowTheArrayAtEachTime) {
    moveSceneTo(1.0f);
    Node* scatter = add(NT_GEO_SCATTER);
    // Three instances until the array shrinks to two after t = 1.005; translation x = 10 * t + k.
    auto write = [](float t, Attribute& a) {
        // The threshold lies between the first two sample times, 1.0 and 1.01, so the array
        // shrinks inside the shutter.
        const size_t count = t > 1.005f ? 2 : 3;
        std::vector<Matrix<float>> values(count, Matrix<float>::identity());
        for (size_t k = 0; k < count; ++k) values[k].m[0][3] = 10 * t + static_cast<float>(k);
        a.setMatrixArray(makeRef<ConstRefArray<Matrix<float>>>(values.data(), values.size()));
    };
    scatter->setAnimator(A_TRANSFORMS, makeRef<ScriptedAnimator>(write, 2), 3);

    // The outer list has one entry per instance present at the current time; the sampler appends
    // matrices to the entries.
    std::vector<std::vector<Matrix<float>>> instances(3);
    EXPECT_TRUE(sampleScatterTransforms(*scatter, instances, 2.0f, {1.0f, 1.02f}));
    ASSERT_EQ(instances[0].size(), 3u);
    ASSERT_EQ(instances[1].size(), 3u);
    ASSERT_EQ(instances[2].size(), 1u);  // only the sample at the current time has a third matrix
    // The factor 2 passed to the sampler scales the translation. Instance 0 at time 1.0 is 2 * 10
    // = 20, instance 1 at 1.02 is 2 * (10.2 + 1) = 22.4, and instance 2 at 1.0 is 2 * (10 + 2) =
    // 24.
    EXPECT_NEAR(instances[0][0].m[0][3], 2 * 10.0f, 1e-4f);
    EXPECT_NEAR(instances[1][2].m[0][3], 2 * (10.2f + 1), 1e-4f);
    EXPECT_NEAR(instances[2][0].m[0][3], 2 * 12.0f, 1e-4f);

    std::vector<std::vector<Matrix<float>>> untouched(3);
    // An interval of no length and a scatter node without an animator both return false and leave
    // the output lists empty.
    EXPECT_FALSE(sampleScatterTransforms(*scatter, untouched, 1.0f, {1.0f, 1.0f}));
    EXPECT_FALSE(sampleScatterTransforms(*add(NT_GEO_SCATTER), untouched, 1.0f, {1.0f, 1.02f}));
    EXPECT_TRUE(untouched[0].empty());
}

TEST_F(MotionSamplingTest, SceneMotionLooksThroughGeometryPins) {
    // The one speed in the array is zero, yet meshes carrying it are expected to move: the
    // presence of speed data counts, not its values.
    auto centres = makeRef<ConstRefArray<Vec3<float>>>(std::initializer_list<Vec3<float>>{{0, 0, 0}});
    struct Case {
        const char* name;
        // The nodes are built when the loop calls this, so a case does not create its nodes until
        // its turn.
        std::function<Node*()> build;
        bool moves;
    };
    const Case cases[] = {
        {"plain mesh", [&] { return add(NT_GEO_MESH); }, false},
        {"sphere speed only",
         [&] {
             Node* mesh = add(NT_GEO_MESH);
             mesh->attributes().attribute(A_SPHERE_SPEED).setFloat3Array(centres);
             return mesh;
         },
         true},
        {"animated vertices, topology not constant",
         [&] {
             Node* mesh = add(NT_GEO_MESH);
             mesh->attributes().attribute(A_VERTICES).shareAnimator(linearX(1, 1));
             // Moving vertices can be matched between two times when the topology stays the same;
             // without that promise the animation does not count as motion.
             mesh->attributes().attribute(A_CONSTANT_TOPOLOGY).setBool(false);
             return mesh;
         },
         false},
        {"animated vertices, constant topology",
         [&] {
             Node* mesh = add(NT_GEO_MESH);
             mesh->attributes().attribute(A_VERTICES).shareAnimator(linearX(1, 1));
             mesh->attributes().attribute(A_CONSTANT_TOPOLOGY).setBool(true);
             return mesh;
         },
         true},
        {"volume without velocity", [&] { return add(NT_GEO_VOLUME); }, false},
        {"volume with velocity",
         [&] {
             Node* volume = add(NT_GEO_VOLUME);
             // Offset 0 is a valid position for velocity data, so these zeros count as set, unlike
             // the defaults of the plain volume in the row before.
             for (AttributeId id : {A_VOLUME_VELOCITY_OFFSET_X, A_VOLUME_VELOCITY_OFFSET_Y, A_VOLUME_VELOCITY_OFFSET_Z})
                 volume->attributes().attribute(id).setInt(0);
             return volume;
         },
         true},
        {"placement with animated transform",
         [&] {
             Node* place = placement();
             transformOf(place)->setAnimator(A_TRANSLATION, linearX(1, 1), 3);
             return place;
         },
         true},
        {"still placement over a moving mesh",
         [&] {
             Node* place = placement();
             Node* mesh = add(NT_GEO_MESH);
             mesh->attributes().attribute(A_POLY_VERTEX_SPEED).setFloat3Array(centres);
             // The placement itself stands still, so motion can be found here by following its
             // geometry pin down to the mesh.
             place->pin(P_GEOMETRY)->connectTo(mesh, 0);
             return place;
         },
         true},
        {"still placement over a still mesh",
         [&] {
             Node* place = placement();
             place->pin(P_GEOMETRY)->connectTo(add(NT_GEO_MESH), 0);
             return place;
         },
         false},
        {"null", [] { return static_cast<Node*>(nullptr); }, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sceneHasMotion(c.build()), c.moves) << c.name;
}

}  // namespace
