// Transforms: the fixtures' matrices and inherit flags at their first and last samples against the manifest,
// the constant and identity flags, and hand-built operation stacks against matrices composed with Imath.
#include <Imath/ImathEuler.h>
#include <Imath/ImathQuat.h>

#include <numbers>

#include "SchemaTestSupport.h"

namespace {

using namespace abctest;

constexpr double kDegrees = std::numbers::pi / 180.0;

// Compares element by element within an absolute tolerance, and names the row and column of each
// mismatch.
void expectMatrixNear(const Imath::M44d& actual, const Imath::M44d& expected, double tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "element " << r << ", " << c;
}

class FixtureTransforms : public ::testing::TestWithParam<const char*> {};

// Driven by the manifest rather than by the archive: each transform listed there is looked up by
// path and must exist, but a transform in the file that the manifest omits goes unnoticed.
TEST_P(FixtureTransforms, MatricesAndFlagsAsTheManifestLists) {
    const std::string file = GetParam();
    const abc::IArchive archive = openFixture(file);
    // Counted so that a manifest entry without transforms fails at the end instead of passing with
    // nothing checked.
    size_t transforms = 0;
    for (const ptree* want : listOf(manifestEntry(file)->get_child("objects"))) {
        if (want->get<std::string>("schema") != "AbcGeom_Xform_v3") continue;
        const std::string path = want->get<std::string>("path");
        SCOPED_TRACE("transform " + path);
        const abc::IXform xform(objectAt(archive, path));
        ASSERT_TRUE(xform.valid());
        const abc::IXformSchema& schema = xform.getSchema();
        EXPECT_EQ(schema.isConstant(), want->get<bool>("facts.constant"));
        EXPECT_EQ(schema.isConstantIdentity(), want->get<bool>("facts.constant_identity"));
        for (const ptree* fact : listOf(want->get_child("facts.sample_facts"))) {
            const int64_t index = fact->get<int64_t>("index");
            const abc::XformSample sample = schema.getValue(index);
            EXPECT_EQ(sample.getInheritsXforms(), fact->get<bool>("inherits_xforms")) << "sample " << index;
            EXPECT_EQ(sample.getNumOps(), fact->get<size_t>("op_count"));
            const std::vector<const ptree*> elements = listOf(fact->get_child("matrix"));
            // The fatal check must come before the loop, which reads sixteen elements without
            // looking at the size.
            ASSERT_EQ(elements.size(), 16u);
            Imath::M44d expected;
            // The manifest lists the matrix row by row: element 13 lands in row 3, column 1, which
            // is the y translation in Imath's layout.
            for (int k = 0; k < 16; ++k) expected[k / 4][k % 4] = number(*elements[size_t(k)]);
            expectMatrixNear(sample.getMatrix(), expected, 1e-12);
        }
        ++transforms;
    }
    EXPECT_GT(transforms, 0u);
}

INSTANTIATE_TEST_SUITE_P(AlembicSchemas, FixtureTransforms,
                         ::testing::Values("xform_hierarchy.abc", "time_samplings.abc", "instance.abc", "markers.abc"),
                         [](const auto& info) {
                             // The extension is cut off because a test name may not contain a dot,
                             // so xform_hierarchy.abc becomes xform_hierarchy.
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(AlembicTransforms, InheritAndIdentityFlagsOfTheHierarchy) {
    const abc::IArchive archive = openFixture("xform_hierarchy.abc");
    const abc::IXform noInherit(objectAt(archive, "/root_xf/mid_xf/noinherit_xf"));
    ASSERT_TRUE(noInherit.valid());
    EXPECT_FALSE(noInherit.getSchema().getInheritsXforms());
    // The int64_t makes the argument a sample index; a selector made from a double is a time.
    EXPECT_FALSE(noInherit.getSchema().getInheritsXforms(int64_t(23)));
    const abc::IXform identity(objectAt(archive, "/root_xf/identity_xf"));
    EXPECT_TRUE(identity.getSchema().isConstantIdentity());
    EXPECT_TRUE(identity.getSchema().isConstant());
    // An empty stack is a valid transform: it has no operations, and its matrix is exactly the
    // identity that a default M44d holds.
    EXPECT_EQ(identity.getSchema().getNumOps(), 0u);
    EXPECT_EQ(identity.getSchema().getValue().getMatrix(), Imath::M44d());
    const abc::IXform leaf(objectAt(archive, "/root_xf/mid_xf/leaf_xf"));
    EXPECT_TRUE(leaf.getSchema().getInheritsXforms());
    EXPECT_FALSE(leaf.getSchema().isConstantIdentity());
    EXPECT_FALSE(leaf.getSchema().isConstant());
    // translate, rotate about Y, scale: the high nibbles 1, 5 and 0 of the stored bytes.
    const abc::XformSample sample = leaf.getSchema().getValue(int64_t(5));
    // Fatal, because the lines below index the operations up to 2.
    ASSERT_EQ(sample.getNumOps(), 3u);
    EXPECT_EQ(sample.getOp(0).getType(), abc::kTranslateOperation);
    EXPECT_EQ(sample.getOp(1).getType(), abc::kRotateYOperation);
    EXPECT_EQ(sample.getOp(2).getType(), abc::kScaleOperation);
}

// Checks how time and index selectors pick a sample by comparing translations, which works only
// while the samples compared have different ones.
TEST(AlembicTransforms, SamplesAreChosenByTimeOnTheTransformsSampling) {
    const abc::IArchive archive = openFixture("time_samplings.abc");
    const abc::IXform xform(objectAt(archive, "/acyclic_xf"));
    const abc::IXformSchema& acyclic = xform.getSchema();
    // Stored times 0, 0.1, 0.35, 1, 2.5: 0.3 lies between samples 1 and 2, nearer to 2.
    const auto translation = [&](const abc::ISampleSelector& selector) {
        return acyclic.getValue(selector).getMatrix().translation();
    };
    // 0.3 is 0.2 after sample 1 and 0.05 before sample 2, so floor gives 1, while ceiling and the
    // default choice give 2.
    EXPECT_EQ(translation(abc::ISampleSelector(0.3, abc::kFloorIndex)), translation(int64_t(1)));
    EXPECT_EQ(translation(abc::ISampleSelector(0.3, abc::kCeilIndex)), translation(int64_t(2)));
    EXPECT_EQ(translation(abc::ISampleSelector(0.3)), translation(int64_t(2)));
    // Times outside the stored range take the first or last sample, and an index past the end,
    // such as 40 of 5 samples, takes the last instead of failing.
    EXPECT_EQ(translation(abc::ISampleSelector(-7.0)), translation(int64_t(0)));
    EXPECT_EQ(translation(abc::ISampleSelector(99.0)), translation(int64_t(4)));
    EXPECT_EQ(translation(int64_t(40)), translation(int64_t(4)));
    // Guards the checks above: if the transform did not move, the equalities would hold whichever
    // sample was chosen.
    EXPECT_NE(translation(int64_t(0)), translation(int64_t(4)));
}

// One operation with its channel values in stored order. There must be as many as the type has: 3
// for a translation or scale, 4 for an axis and angle, 1 for a rotation about a fixed axis and 16
// for a matrix.
struct OpChannels {
    abc::XformOperationType type;
    std::vector<double> channels;
};

// A stack in listed order, with the matrix composed independently through Imath that it must
// equal.
struct StackRow {
    const char* name;
    std::vector<OpChannels> ops;
    Imath::M44d expected;
};

Imath::M44d translation(double x, double y, double z) { return Imath::M44d().translate(Imath::V3d(x, y, z)); }
Imath::M44d scaling(double x, double y, double z) { return Imath::M44d().scale(Imath::V3d(x, y, z)); }
// The axis is normalized here because rows give it unscaled, such as (0, 1, 1), and setAxisAngle
// expects a unit axis and radians.
Imath::M44d axisRotation(const Imath::V3d& axis, double degrees) {
    return Imath::Quatd().setAxisAngle(axis.normalized(), degrees * kDegrees).toMatrix44();
}
// The callers turn about one axis at a time, so the order in which Euler angles combine does not
// affect the result.
Imath::M44d eulerRotation(double x, double y, double z) {
    return Imath::Eulerd(Imath::V3d(x, y, z) * kDegrees).toMatrix44();
}

// The same sixteen numbers, row by row, as the channels of the matrix operations in stackRows; a
// change to one must be made to the other. The last row holds the translation (3, -1, 4).
const Imath::M44d kSheared(1, 0.5, 0, 0, 0, 1, 0, 0, 0.25, 0, 2, 0, 3, -1, 4, 1);

// The order of the rows matters: a test below takes translate_rotate_scale by its index, 7, so new
// rows belong at the end.
std::vector<StackRow> stackRows() {
    return {
        {"translate", {{abc::kTranslateOperation, {1, 2, 3}}}, translation(1, 2, 3)},
        {"rotate_axis", {{abc::kRotateOperation, {0, 1, 1, 30}}}, axisRotation(Imath::V3d(0, 1, 1), 30)},
        {"rotate_x", {{abc::kRotateXOperation, {90}}}, eulerRotation(90, 0, 0)},
        {"rotate_y", {{abc::kRotateYOperation, {45}}}, eulerRotation(0, 45, 0)},
        {"rotate_z", {{abc::kRotateZOperation, {-30}}}, eulerRotation(0, 0, -30)},
        {"scale", {{abc::kScaleOperation, {2, 3, 4}}}, scaling(2, 3, 4)},
        {"matrix",
         {{abc::kMatrixOperation, {1, 0.5, 0, 0, 0, 1, 0, 0, 0.25, 0, 2, 0, 3, -1, 4, 1}}},
         kSheared},
        // The first operation listed is applied last: scale, then rotate, then translate.
        {"translate_rotate_scale",
         {{abc::kTranslateOperation, {5, 0, -1}}, {abc::kRotateYOperation, {90}}, {abc::kScaleOperation, {2, 2, 2}}},
         scaling(2, 2, 2) * eulerRotation(0, 90, 0) * translation(5, 0, -1)},
        {"matrix_then_rotate_x",
         {{abc::kRotateXOperation, {20}}, {abc::kMatrixOperation, {1, 0.5, 0, 0, 0, 1, 0, 0, 0.25, 0, 2, 0, 3, -1, 4, 1}}},
         kSheared * eulerRotation(20, 0, 0)},
    };
}

// Adds the operations in listed order, which is the reverse of the order in which they act on a
// point. The channel count is checked with EXPECT_EQ because the fatal ASSERT macros cannot be
// used in a function that returns a value.
abc::XformSample buildSample(const std::vector<OpChannels>& ops) {
    abc::XformSample sample;
    for (const OpChannels& row : ops) {
        abc::XformOp op(row.type);
        EXPECT_EQ(op.getNumChannels(), row.channels.size());
        for (size_t c = 0; c < row.channels.size(); ++c) op.setChannelValue(c, row.channels[c]);
        sample.addOp(op);
    }
    return sample;
}

TEST(AlembicTransforms, OperationStacksComposeAsImath) {
    for (const StackRow& row : stackRows()) {
        SCOPED_TRACE(row.name);
        expectMatrixNear(buildSample(row.ops).getMatrix(), row.expected, 1e-12);
    }
    // Scaling (1, 0, 0) by 2 and then moving it by (5, 0, -1) along the stack above.
    const abc::XformSample stack = buildSample(stackRows()[7].ops);
    Imath::V3d moved;
    // The point becomes (2, 0, 0) by the scale, (0, 0, -2) by the quarter turn about Y and (5, 0,
    // -3) by the move. Applying the operations in the listed order would give a different point,
    // so this pins the order without relying on a composed matrix.
    stack.getMatrix().multVecMatrix(Imath::V3d(1, 0, 0), moved);
    EXPECT_NEAR(moved.x, 5, 1e-12);
    EXPECT_NEAR(moved.y, 0, 1e-12);
    EXPECT_NEAR(moved.z, -3, 1e-12);
}

TEST(AlembicTransforms, AnglesAndStoredBytesOfOperations) {
    // The angle is in degrees, as stored: the fourth channel of an axis rotation, the single
    // channel of a rotation about a fixed axis, and 0 for an operation that does not rotate.
    EXPECT_EQ(buildSample({{abc::kRotateOperation, {0, 0, 1, 30}}}).getOp(0).getAngle(), 30);
    EXPECT_EQ(buildSample({{abc::kRotateZOperation, {-12}}}).getOp(0).getAngle(), -12);
    EXPECT_EQ(buildSample({{abc::kTranslateOperation, {1, 2, 3}}}).getOp(0).getAngle(), 0);
    abc::XformOp op;
    // A stored byte holds the type in its high four bits and a hint in the low four: 0x53 is type
    // 5, rotation about Y, with hint 3, and encoding it again must give back the same byte. Type 7
    // does not exist, so decode returns false for 0x70.
    ASSERT_TRUE(abc::XformOp::decode(0x53, op));
    EXPECT_EQ(op.getType(), abc::kRotateYOperation);
    EXPECT_EQ(op.getHint(), 3);
    EXPECT_EQ(op.getOpEncoding(), 0x53);
    EXPECT_FALSE(abc::XformOp::decode(0x70, op));
}

// Topology covers the number and types of the operations, not their channel values: a and b differ
// in every value and still match.
TEST(AlembicTransforms, EqualTypeSequencesAreTopologyEqual) {
    const abc::XformSample a = buildSample({{abc::kTranslateOperation, {1, 2, 3}}, {abc::kRotateYOperation, {10}}});
    const abc::XformSample b = buildSample({{abc::kTranslateOperation, {-4, 0, 9}}, {abc::kRotateYOperation, {80}}});
    const abc::XformSample otherAxis = buildSample({{abc::kTranslateOperation, {1, 2, 3}}, {abc::kRotateXOperation, {10}}});
    const abc::XformSample longer = buildSample(
        {{abc::kTranslateOperation, {1, 2, 3}}, {abc::kRotateYOperation, {10}}, {abc::kScaleOperation, {1, 1, 1}}});
    EXPECT_TRUE(a.isTopologyEqual(b));
    EXPECT_FALSE(a.isTopologyEqual(otherAxis));
    // The longer stack begins with the same two types, and its extra scale by 1 changes no point,
    // yet it must differ. Both directions are tried, so a comparison that stops at the end of its
    // own stack would fail one of them.
    EXPECT_FALSE(a.isTopologyEqual(longer));
    EXPECT_FALSE(longer.isTopologyEqual(a));
}

}  // namespace
