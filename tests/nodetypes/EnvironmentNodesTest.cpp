// The environment nodes: the sun direction against its stored default and an independent solar position, the
// default inputs an environment drops in its role, the daylight's take-over of a texture environment and the
// conversions of old daylight and texture environments.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/EnvironmentNodes.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

using EnvironmentNodesTest = SceneTest;

// Both vectors must have unit length, because the dot product is used as the cosine without
// dividing by the lengths. Rounding can lift it just above 1 for equal directions, where acos
// would give NaN, hence the cap.
float angleDegrees(Vec3<float> a, Vec3<float> b) {
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return static_cast<float>(std::acos(std::min(1.0, dot)) * 180.0 / 3.141592653589793);
}

TEST_F(EnvironmentNodesTest, TheDefaultSunDirectionIsTheStoredDefault) {
    Node* sun = root.createNode(NT_SUN_DIRECTION, 0, "", false, true, {0, 0});
    // Overwrites the stored default first, so the direction read below can only come from the
    // evaluation. Without this the test would pass even if nothing were computed.
    sun->attributes().attribute(A_VALUE).setFloat3({0, 0, 0});
    sun->attributes().markDirty(true);
    sun->evaluate(false, true);
    const Vec3<float> direction = sun->attributes().attribute(A_VALUE).getFloat3();
    // These three numbers are the stored default; the node's other inputs at their defaults must
    // lead to the same direction.
    EXPECT_NEAR(direction.x, 0.6177501f, 1e-6);
    EXPECT_NEAR(direction.y, 0.7034097f, 1e-6);
    EXPECT_NEAR(direction.z, -0.35156745f, 1e-6);
}

// Reference directions (x east, y up, z south) from an ephemeris library for the same places and UTC times.
TEST_F(EnvironmentNodesTest, TheSunStandsWhereAnEphemerisPutsIt) {
    struct Case {
        float latitude, longitude;
        int month, day;
        float localHour;
        int gmtOffset;
        Vec3<float> reference;
    };
    // The signs can be checked by hand with z pointing south: in the first row, south of the
    // equator, the morning sun stands in the north (z is negative), while at noon in the second
    // row it stands in the south (z is positive).
    const Case cases[] = {
        {-37.04366f, 174.50917f, 3, 1, 10.0f, 12, {0.618204f, 0.699723f, -0.358065f}},
        {51.5f, -0.13f, 6, 21, 12.0f, 0, {0.009188f, 0.882405f, 0.470402f}},
        {0.0f, 0.0f, 9, 22, 8.0f, 0, {0.850053f, 0.526657f, -0.006460f}},
        {35.68f, 139.69f, 12, 21, 9.5f, 9, {0.489401f, 0.398435f, 0.775717f}},
    };
    for (const Case& c : cases) {
        // sunDirection takes UTC hours, so the offset is subtracted from the local time. The first
        // row gives 10 - 12 = -2, that is 22:00 of the day before, while the day number stays that
        // of 1 March. Hours below 0 must therefore be accepted.
        const Vec3<float> direction = sunDirection(dayOfYear(c.month, c.day), c.latitude, c.longitude,
                                                   c.localHour - static_cast<float>(c.gmtOffset));
        // Unit length is also what angleDegrees relies on in the next check.
        EXPECT_NEAR(std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z), 1.0,
                    1e-6);
        // One degree leaves room for a simpler solar formula than the one behind the reference,
        // yet a swapped axis or a time zone error of an hour would exceed it.
        EXPECT_LT(angleDegrees(direction, c.reference), 1.0f) << c.latitude << " " << c.month;
    }
}

TEST_F(EnvironmentNodesTest, DaysOfTheYearIgnoreLeapYears) {
    EXPECT_EQ(dayOfYear(1, 1), 1);
    // 31 days of January plus 28 of February plus 1 gives 60, so 29 February is never counted.
    EXPECT_EQ(dayOfYear(3, 1), 60);
    // The day is not checked against the length of the month: 31 + 31 = 62, the same number as 3
    // March.
    EXPECT_EQ(dayOfYear(2, 31), 62);
    EXPECT_EQ(dayOfYear(12, 31), 365);
}

TEST_F(EnvironmentNodesTest, EnvironmentsDropTheDefaultInputsTheirRoleDoesNotUse) {
    // The medium pin has no default input of its own; the radius has one.
    const PinId medium[] = {P_MEDIUM, P_MEDIUM_RADIUS};
    const PinId visible[] = {P_VISIBLE_ENVIRONMENT_BACKPLATE, P_VISIBLE_ENVIRONMENT_REFLECTIONS,
                             P_VISIBLE_ENVIRONMENT_REFRACTIONS};
    // Counts the pins that have an input node. Each id must exist on the node, since the pin is
    // used without a null check.
    auto hasInputs = [](const Node* node, const auto& ids) {
        int count = 0;
        for (PinId id : ids) count += node->pin(id)->inputNode() != nullptr ? 1 : 0;
        return count;
    };
    for (NodeType type : {NT_ENV_DAYLIGHT, NT_ENV_TEXTURE}) {
        // The end of the loop body sets an older scene version, so the current one has to be
        // restored for the second type.
        root.initVersion(kCurrentSceneVersion, false);
        Node* target = root.createNode(NT_RENDERTARGET, 0, "", false, false, {0, 0});
        // Creating the node through the pin gives it its role; the one made directly in the root
        // below has none and keeps all its default inputs.
        Node* asVisible = target->pin(P_VISIBLE_ENVIRONMENT)->createNode(type, 0, "", false, true, {0, 0});
        Node* asLighting = target->pin(P_ENVIRONMENT)->createNode(type, 0, "", false, true, {0, 0});
        Node* free = root.createNode(type, 0, "", false, true, {0, 0});
        EXPECT_EQ(hasInputs(asVisible, medium), 0) << type;
        EXPECT_EQ(hasInputs(asVisible, visible), 3) << type;
        // The 1 is the medium radius.
        EXPECT_EQ(hasInputs(asLighting, medium), 1) << type;
        EXPECT_EQ(hasInputs(asLighting, visible), 0) << type;
        // 1 medium input plus 3 visibility inputs.
        EXPECT_EQ(hasInputs(free, medium) + hasInputs(free, visible), 4) << type;
        // A pin whose default input was dropped still answers with a value, so readers need no
        // input node.
        EXPECT_FLOAT_EQ(asVisible->pin(P_MEDIUM_RADIUS)->getFloat(), 1.0f);
        EXPECT_FALSE(asLighting->pin(P_VISIBLE_ENVIRONMENT_BACKPLATE)->getBool());

        // In a scene of this version the visible environment keeps its medium radius input, so the
        // count is 1 where the current version gives 0.
        root.initVersion(3030002, false);
        Node* oldTarget = root.createNode(NT_RENDERTARGET, 0, "", false, false, {0, 0});
        Node* old = oldTarget->pin(P_VISIBLE_ENVIRONMENT)->createNode(type, 0, "", false, true, {0, 0});
        EXPECT_EQ(hasInputs(old, medium), 1) << type;
    }
}

TEST_F(EnvironmentNodesTest, ADaylightReplacingATextureEnvironmentKeepsItsSky) {
    Node* environment = add(NT_ENV_TEXTURE);
    environment->pin(P_TEXTURE)->createNode(NT_TEX_IMAGE, 0, "", false, true, {0, 0});
    environment->pin(P_POWER)->createDefaultInput(0);
    environment->pin(P_POWER)->setFloat(3.5f, 0, false);
    Node* daylight = environment->replaceByNode(NT_ENV_DAYLIGHT, false, false, true);
    ASSERT_NE(daylight, nullptr);
    ASSERT_EQ(daylight->type(), NT_ENV_DAYLIGHT);
    const Node* sky = daylight->pin(P_TEXTURE)->inputNode();
    // Having no sky input is accepted as well as having another kind of node; only the image taken
    // over from the old environment fails. The power, by contrast, does carry over.
    EXPECT_TRUE(sky == nullptr || sky->type() != NT_TEX_IMAGE);
    EXPECT_FLOAT_EQ(daylight->pin(P_POWER)->getFloat(), 3.5f);
}

TEST_F(EnvironmentNodesTest, OldDaylightPowerIsUnscaled) {
    struct Case {
        uint32_t version;
        int model;
        float expected;
    };
    // The stored power is divided by the factor of its model: 1.2 / 0.6 = 2.0 for model 1 and 1.2
    // / 0.8 = 1.5 for model 0. From version 2160000 the value stays at 1.2.
    const Case cases[] = {{2150000, 1, 2.0f}, {2150000, 0, 1.5f}, {2160000, 1, 1.2f}};
    for (const Case& c : cases) {
        root.initVersion(c.version, false);
        Node* daylight = root.createNode(NT_ENV_DAYLIGHT, 0, "", false, true, {0, 0});
        daylight->pin(P_POWER)->setFloat(1.2f, 0, false);
        daylight->pin(P_MODEL)->setInt(c.model, 0, false);
        // Runs after the pins are written, because the conversion works on the values an old file
        // would have brought along.
        root.convertAndEvaluate(false);
        EXPECT_NEAR(daylight->pin(P_POWER)->getFloat(), c.expected, 1e-5) << c.version << " " << c.model;
    }
    EXPECT_FLOAT_EQ(kDaylightPowerFactorNewModel, 0.6f);
    EXPECT_FLOAT_EQ(kDaylightPowerFactorOldModel, 0.8f);
}

TEST_F(EnvironmentNodesTest, OldTextureEnvironmentRotationBecomesASphericalProjection) {
    root.initVersion(1200000, false);
    Node* environment = root.createNode(NT_ENV_TEXTURE, 0, "", false, true, {0, 0});
    Node* image = environment->pin(P_TEXTURE)->createNode(NT_TEX_IMAGE, 0, "", false, true, {0, 0});
    ASSERT_NE(image, nullptr);
    // The two components end up in different places: 0.25 becomes the turn of the new projection,
    // 0.1 a shift in the image's own transform.
    environment->pin(P_ROTATION)->setFloat2({0.25f, 0.1f}, 0, false);
    root.convertAndEvaluate(false);

    Node* projection = image->pin(P_PROJECTION)->inputNode();
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->type(), NT_PROJ_SPHERICAL);
    EXPECT_EQ(projection->pin(P_POSITION_TYPE)->getInt(), 1);
    const Matrix<float> turn = projection->pin(P_TRANSFORM)->getMatrix();
    // A half turn about the y axis: x and z change sign, y stays, and the last column holds no
    // translation.
    const Matrix<float> halfTurn{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(turn.m[i][j], halfTurn.m[i][j], 1e-6) << i << j;
    // The second rotation component arrives with its sign reversed, as the y translation.
    EXPECT_FLOAT_EQ(image->pin(P_TRANSFORM)->getMatrix().m[1][3], -0.1f);
}

}  // namespace
}  // namespace nodetypes_test
