// The transform value node keeps its matrix and its rotation, scale and translation consistent by whichever side
// was edited, and saves enough to bring back a matrix the components cannot express.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "foundation/TransformMath.h"
#include "nodes/AttributeAnimator.h"

namespace nodetypes_test {
namespace {

// Compares the three rows and four columns one by one, so a failure names the row and column that
// differ. The fourth column is the translation.
void expectMatrix(const Matrix<float>& actual, const Matrix<float>& expected, float tolerance = 1e-6f) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << i << "," << j;
}

class TransformValueTest : public SceneTest {
protected:
    // Built after the SceneTest part, so add() can be used here, and each test starts with its own
    // untouched node.
    Node* node = add(NT_TRANSFORM_VALUE);
    Attribute& at(AttributeId id) { return node->attributes().attribute(id); }
    void evaluate() {
        node->attributes().markDirty(true);
        node->evaluate(false, true);
    }
    // Writes all three components before a single evaluation, so the node sees them as one edit.
    void setComponents(Vec3<float> rotation, Vec3<float> scale, Vec3<float> translation) {
        at(A_ROTATION).setFloat3(rotation);
        at(A_SCALE).setFloat3(scale);
        at(A_TRANSLATION).setFloat3(translation);
        evaluate();
    }
};

TEST_F(TransformValueTest, ComponentsBuildTheMatrixScaleFirst) {
    at(A_ROTATION_ORDER).setInt(ROT_XYZ);
    setComponents({90, 0, 0}, {1, 1, 1}, {0, 0, 0});
    expectMatrix(at(A_TRANSFORM).getMatrix(), {{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}}});

    // Column by column: the x axis is scaled to (2, 0, 0) and then turned by 90 degrees about z to
    // (0, 2, 0); the y axis goes from (0, 3, 0) to (-3, 0, 0). Rotating first would give -2 and 3
    // in place of -3 and 2. The translation is neither scaled nor turned.
    setComponents({0, 0, 90}, {2, 3, 4}, {5, 6, 7});
    expectMatrix(at(A_TRANSFORM).getMatrix(), {{{0, -3, 0, 5}, {2, 0, 0, 6}, {0, 0, 4, 7}}}, 2e-6f);
}

TEST_F(TransformValueTest, AnEditedMatrixWinsOverEditedComponents) {
    at(A_TRANSFORM).setMatrix({{{1, 0, 0, 4}, {0, 1, 0, 5}, {0, 0, 1, 6}}});
    // Set after the matrix but before the evaluation, so the later write does not win: the 7s are
    // replaced by the scale read from the matrix.
    at(A_SCALE).setFloat3({7, 7, 7});
    evaluate();
    EXPECT_EQ(at(A_SCALE).getFloat3(), (Vec3<float>{1, 1, 1}));
    EXPECT_EQ(at(A_ROTATION).getFloat3(), (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(at(A_TRANSLATION).getFloat3(), (Vec3<float>{4, 5, 6}));
    expectMatrix(at(A_TRANSFORM).getMatrix(), {{{1, 0, 0, 4}, {0, 1, 0, 5}, {0, 0, 1, 6}}});
}

TEST_F(TransformValueTest, ARotationOrderChangeAloneReexpressesTheAngles) {
    at(A_ROTATION_ORDER).setInt(ROT_XYZ);
    setComponents({30, 20, 10}, {1, 1, 1}, {0, 0, 0});
    const Matrix<float> before = at(A_TRANSFORM).getMatrix();

    at(A_ROTATION_ORDER).setInt(ROT_ZYX);
    evaluate();
    EXPECT_EQ(at(A_TRANSFORM).getMatrix(), before);
    // The attribute holds degrees while rotationMatrix takes radians, hence the factor of pi /
    // 180.
    const Vec3<float> r = at(A_ROTATION).getFloat3() * 0.017453292f;
    Matrix<float> again;
    rotationMatrix(again, ROT_ZYX, r.x, r.y, r.z);
    expectMatrix(again, before, 2e-6f);
    EXPECT_GT(std::abs(at(A_ROTATION).getFloat3().x - 30), 0.1f);  // other angles for the same rotation

    // With the angles edited too, the matrix is rebuilt under the new order.
    at(A_ROTATION_ORDER).setInt(ROT_YXZ);
    // A turn about y alone gives the same matrix in any order, so this checks that the edited
    // angles win over the old matrix, not how the order is applied.
    at(A_ROTATION).setFloat3({0, 90, 0});
    evaluate();
    expectMatrix(at(A_TRANSFORM).getMatrix(), {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}}});
}

TEST_F(TransformValueTest, ANegativeAngleReadsBackWrappedAndWritesTheSameMatrix) {
    at(A_ROTATION_ORDER).setInt(ROT_XYZ);
    Matrix<float> turned;
    // A turn of -30 degrees about x; the node shows it as -30 + 360 = 330.
    rotationMatrix(turned, ROT_XYZ, -30 * 0.017453292f, 0, 0);
    at(A_TRANSFORM).setMatrix(turned);
    evaluate();
    const Vec3<float> shown = at(A_ROTATION).getFloat3();
    EXPECT_NEAR(shown.x, 330, 1e-3f);
    EXPECT_NEAR(shown.y, 0, 1e-4f);
    EXPECT_NEAR(shown.z, 0, 1e-4f);

    // The angles shown, written into a fresh node, give the matrix again.
    node = add(NT_TRANSFORM_VALUE);
    // at() and evaluate() go through the node member, so from here on they work on the fresh node,
    // whose order has to be set again.
    at(A_ROTATION_ORDER).setInt(ROT_XYZ);
    setComponents(shown, {1, 1, 1}, {0, 0, 0});
    expectMatrix(at(A_TRANSFORM).getMatrix(), turned, 2e-6f);
}

TEST_F(TransformValueTest, AShearedMatrixSurvivesSaveAndReload) {
    // The second column (0.5, 1, 0) is not perpendicular to the first (1, 0, 0), and no scale
    // followed by a rotation gives that. Reloading from the components alone would lose the 0.5.
    const Matrix<float> sheared{{{1, 0.5f, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}};
    at(A_TRANSFORM).setMatrix(sheared);
    evaluate();

    // What the scene writer keeps, read into a fresh node as the loader does.
    Node* loaded = add(NT_TRANSFORM_VALUE);
    const AttributeSet& saved = node->attributes();
    for (uint32_t i = 0; i < saved.count(); ++i) {
        const Attribute& a = saved.attributeIx(i);
        const auto id = static_cast<AttributeId>(a.info().id);
        // The saving node decides what is kept; whatever it does not save stays at the fresh
        // node's own value.
        if (node->isAttributeSaved(id)) loaded->attributes().copyAttributeFrom(id, a);
    }
    loaded->attributes().markDirty(true);
    loaded->evaluate(false, true);
    EXPECT_EQ(loaded->attributes().attribute(A_TRANSFORM).getMatrix(), sheared);
}

TEST_F(TransformValueTest, AnAnimatedMatrixIsSavedWithItsOrderOnly) {
    for (AttributeId id : {A_TRANSFORM, A_ROTATION_ORDER, A_ROTATION, A_SCALE, A_TRANSLATION})
        EXPECT_TRUE(node->isAttributeSaved(id)) << id;
    // The animator is the one change between the two rounds of checks, and no evaluation is needed
    // for the answers to change.
    at(A_TRANSFORM).shareAnimator(makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f));
    EXPECT_TRUE(node->isAttributeSaved(A_TRANSFORM));
    EXPECT_TRUE(node->isAttributeSaved(A_ROTATION_ORDER));
    for (AttributeId id : {A_ROTATION, A_SCALE, A_TRANSLATION}) EXPECT_FALSE(node->isAttributeSaved(id)) << id;
}

}  // namespace
}  // namespace nodetypes_test
