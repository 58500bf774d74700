// Notes, the version node, work panes and the image resolution node's aspect-ratio lock.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "nodetypes/nodes/ValueNodes.h"

namespace nodetypes_test {
namespace {

// Writes through attribute() are followed here by markDirty, so that the evaluation after them has
// changed attributes to work on.
void evaluate(Node* node) {
    node->attributes().markDirty(true);
    node->evaluate(false, true);
}

TEST_F(SceneTest, AnAnnotationIsPaintedInItsOwnColourAtDisplayGamma) {
    Node* note = add(NT_ANNOTATION);
    note->attributes().attribute(A_COLOR).setFloat3({0.5f, 0.5f, 0.5f});
    // 0.5 to the power 0.4545455 is about 0.7297, and times 255 that is 186.08, so each channel
    // rounds to 186, which is 0xBA. The top byte is a full alpha.
    EXPECT_EQ(note->colour(), 0xFFBABABAu);  // (186, 186, 186, 255)
    note->attributes().attribute(A_COLOR).setFloat3({1, 0, 0.25f});
    // Red stays at 255 and green at 0, so only blue needs the curve: 0.25 becomes about 0.5325,
    // times 255 is 135.8, and adding 0.5 before the floor rounds it to 136.
    EXPECT_EQ(note->colour(), 0xFFFF0000u | (static_cast<uint32_t>(std::floor(std::pow(0.25, 0.4545455) * 255 + 0.5))));
}

TEST_F(SceneTest, AVersionNodeAnnouncesAChangeOnlyForACompleteIdentity) {
    Node* version = add(NT_NUB_VERSION);
    AttributeSet& a = version->attributes();
    a.attribute(A_NUB_GUID).setString("g");
    a.attribute(A_NUB_PARENT_GUID).setString("p");
    // The root GUID is not written yet, and two of the three identifiers are not enough.
    EXPECT_FALSE(version->onEvaluate());
    a.attribute(A_NUB_ROOT_GUID).setString("r");
    EXPECT_TRUE(version->onEvaluate());
    a.attribute(A_NUB_GUID).setString("");
    EXPECT_FALSE(version->onEvaluate());
}

TEST_F(SceneTest, AWorkPaneNeverSavesItsMaximizedState) {
    Node* pane = add(NT_WORK_PANE);
    EXPECT_FALSE(pane->isAttributeSaved(A_MAXIMIZED));
    EXPECT_TRUE(pane->isAttributeSaved(A_VALUE));
}

class ImageResolutionTest : public SceneTest {
protected:
    ImageResolutionNode* node = static_cast<ImageResolutionNode*>(add(NT_IMAGE_RESOLUTION));
    void set(Vec2<int> resolution, float ratio) {
        node->attributes().attribute(A_ASPECT_RATIO).setFloat(ratio);
        node->attributes().attribute(A_VALUE).setInt3({resolution.x, resolution.y, 0});
        evaluate(node);
    }
    Vec2<int> resolution() const {
        const Vec3<int> v = node->attributes().attribute(A_VALUE).getInt3();
        return {v.x, v.y};
    }
};

TEST_F(ImageResolutionTest, ALockedRatioMakesTheOtherSideFollow) {
    struct Case {
        float ratio;
        Vec2<int> start, edit, expected;
    };
    // The ratio is width divided by height: at 2, a height of 300 asks for a width of 600, and a
    // width of 1000 for a height of 500. At 1e-30 the computed width falls to the minimum of 1 and
    // the computed height stops at 16384, while an edited height of 30000 is kept.
    const Case cases[] = {
        {2, {800, 400}, {800, 300}, {600, 300}},       // height edited: width follows
        {2, {800, 400}, {1000, 400}, {1000, 500}},     // width edited: height follows
        {1.5f, {900, 600}, {1, 600}, {1, 1}},          // trunc(1 / 1.5 + 0.5)
        {0, {640, 480}, {0, -5}, {1, 1}},              // unlocked: only the minimum holds
        {0, {800, 400}, {640, 480}, {640, 480}},
        {NAN, {800, 400}, {640, 480}, {640, 480}},     // a NaN ratio counts as unlocked
        {1e-30f, {800, 400}, {800, 30000}, {1, 30000}},  // huge results are clamped, not converted wildly
        {1e-30f, {800, 400}, {700, 400}, {700, 16384}},
    };
    // The start goes in with ratio 0 first, so no lock can alter it, and then again with the ratio
    // of the case. The edit afterwards leaves the ratio alone.
    for (const Case& c : cases) {
        set(c.start, 0);
        set(c.start, c.ratio);
        node->attributes().attribute(A_VALUE).setInt3({c.edit.x, c.edit.y, 0});
        evaluate(node);
        EXPECT_EQ(resolution(), c.expected) << c.ratio << " " << c.edit.x << "x" << c.edit.y;
        // The remembered size is the adjusted one, not the edited one: after the edit to 800x300
        // at ratio 2 it is 600x300.
        EXPECT_EQ(node->lastResolution(), c.expected);
    }
}

TEST_F(ImageResolutionTest, ANegativeRatioBecomesZeroAndCopiesKeepTheLastResolution) {
    set({640, 480}, -1);
    EXPECT_EQ(node->attributes().attribute(A_ASPECT_RATIO).getFloat(), 0.0f);
    auto* copy = static_cast<ImageResolutionNode*>(add(NT_IMAGE_RESOLUTION));
    // The test writes no attributes of the copy; the last resolution is expected to arrive through
    // copyInternalState.
    copy->copyInternalState(*node);
    EXPECT_EQ(copy->lastResolution(), (Vec2<int>{640, 480}));
}

}  // namespace
}  // namespace nodetypes_test
