// Texture placement: the projection record by projection type, the opcode-900 transform entries, the matrix
// table holding the inverse, and the edits that rewrite records and matrices in place.
#include <random>

#include "ShaderFixture.h"
#include "testsupport/LogCapture.h"

namespace shaders_test {
namespace {

using ProjectionTransformTest = ShaderTest;

// Rows come first and the translation is the last column, so the offsets are found at m[0][3],
// m[1][3] and m[2][3].
Matrix<float> translation(float x, float y, float z) { return {{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}}}; }

// m * inverse, for the affine 3x4 matrices (implicit fourth row 0 0 0 1).
Matrix<double> product(const Matrix<float>& m, const Matrix<float>& inv) {
    Matrix<double> p{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // The implied fourth row of inv is 0 0 0 1, so the translation of m enters in column 3
            // alone. The sums are done in double to keep their rounding from adding to the float
            // error being measured.
            double v = c == 3 ? m.m[r][3] : 0.0;
            for (int k = 0; k < 3; ++k) v += double(m.m[r][k]) * inv.m[k][c];
            p.m[r][c] = v;
        }
    return p;
}

TEST_F(ProjectionTransformTest, NothingConnectedGivesTheCallersCoordinateSource) {
    struct Case {
        NodeType type;
        uint16_t source;
    };
    for (const Case c : {Case{NT_TEX_CHECKS, 1}, Case{NT_TEX_IMAGE, 2}}) {
        Node* texture = make(c.type);
        connect(texture, P_PROJECTION, nullptr);
        connect(texture, P_TRANSFORM, nullptr);
        const uint16_t n = compile(texture);
        // The entry's word for the projection record depends on the texture: word 1 for checks,
        // word 4 for an image.
        const uint16_t record = word(n, c.type == NT_TEX_CHECKS ? 1 : 4);
        // Word 0 is the coordinate source, 1 for checks and 2 for an image. With no projection and
        // no transform the other seven words stay kNone.
        EXPECT_EQ(element(record), (ShaderNode{{c.source, kNone, kNone, kNone, kNone, kNone, kNone, kNone}}))
            << c.type;
    }
}

TEST_F(ProjectionTransformTest, SphericalProjectionWithBothTransformsAppendsRecordThenTwoTransformEntries) {
    Node* checks = make(NT_TEX_CHECKS);
    Node* sphere = make(NT_PROJ_SPHERICAL);
    setInt(sphere, P_POSITION_TYPE, 3, 0);
    connect(sphere, P_TRANSFORM, makeTransform(translation(0, 0, 5)));
    connect(checks, P_PROJECTION, sphere);
    connect(checks, P_TRANSFORM, makeTransform(translation(1, 0, 0)));
    const uint16_t n = compile(checks);
    const uint16_t record = word(n, 1);
    // The elements follow one another: checks at n, its record at n + 1, the projection's
    // transform at n + 2 and the texture's own at n + 3. The checks below find the transforms by
    // these offsets.
    EXPECT_EQ(record, n + 1);
    EXPECT_EQ(word(record, 0), 3);
    EXPECT_EQ(word(record, 1), 1);
    EXPECT_EQ(element(record + 1), (ShaderNode{{OP_UVW_TRANSFORM, word(record, 2), kNone, kNone, kNone, kNone,
                                                kNone, kNone}}));
    EXPECT_EQ(word(record + 2, 0), OP_UVW_TRANSFORM);
    EXPECT_EQ(word(record + 2, 1), word(record, 3));
    // The matrices are stored inverted, so moving by 5 in z reads back as -5 and moving by 1 in x
    // as -1. Word 2 belongs to the projection's transform and word 3 to the texture's, and the two
    // must not be swapped.
    EXPECT_EQ(matrixAt(word(record, 2)).m[2][3], -5.0f);
    EXPECT_EQ(matrixAt(word(record, 3)).m[0][3], -1.0f);
    for (int w = 4; w < 8; ++w) EXPECT_EQ(word(record, w), kNone);
}

TEST_F(ProjectionTransformTest, ProjectionKindByType) {
    struct Case {
        NodeType type;
        uint16_t kind;
    };
    // The spherical projection in the test above has kind 1. The linear one has none and leaves
    // the word at kNone, yet its record still gets the coordinate space.
    for (const Case c : {Case{NT_PROJ_CYLINDRICAL, 2}, Case{NT_PROJ_PERSPECTIVE, 3}, Case{NT_PROJ_BOX, 4},
                         Case{NT_PROJ_LINEAR, kNone}}) {
        Node* checks = make(NT_TEX_CHECKS);
        connect(checks, P_PROJECTION, make(c.type));
        const uint16_t record = word(compile(checks), 1);
        EXPECT_EQ(word(record, 1), c.kind) << c.type;
        EXPECT_EQ(word(record, 0), 3) << c.type;  // the pin's default, object space
    }
}

TEST_F(ProjectionTransformTest, OneTransformFeedingTwoTexturesIsOneMatrixRewrittenByAnEdit) {
    Node* transform = makeTransform(translation(1, 2, 3));
    Node* a = make(NT_TEX_CHECKS);
    Node* b = make(NT_TEX_CHECKS);
    connect(a, P_TRANSFORM, transform);
    connect(b, P_TRANSFORM, transform);
    const uint16_t ra = word(compile(a), 1);
    // Counted after the first texture is compiled, so a second matrix for the same transform node
    // would show. The edit must then rewrite that one slot, which both records point to.
    const size_t matrices = system->matrices().size();
    const uint16_t rb = word(compile(b), 1);
    EXPECT_EQ(word(ra, 3), word(rb, 3));
    EXPECT_EQ(system->matrices().size(), matrices);
    setMatrix(transform, translation(4, 0, 0));
    system->update(2);
    EXPECT_EQ(matrixAt(word(ra, 3)), translation(-4, 0, 0));
    EXPECT_EQ(system->matrices().size(), matrices);
}

TEST_F(ProjectionTransformTest, MeshUvSetCodesAndAnEditRewritesOnlyTheLastRecord) {
    Node* uv = make(NT_PROJ_UVW);
    setInt(uv, P_UV_SET, 3, 0);
    Node* first = make(NT_TEX_IMAGE);
    Node* second = make(NT_TEX_IMAGE);
    connect(first, P_PROJECTION, uv);
    connect(second, P_PROJECTION, uv);
    const uint16_t r1 = word(compile(first), 4);
    const uint16_t r2 = word(compile(second), 4);
    EXPECT_EQ(word(r1, 0), 257);
    EXPECT_EQ(word(r2, 0), 257);
    EXPECT_EQ(word(r2, 1), kNone);
    EXPECT_EQ(word(r2, 2), kNone);
    setInt(uv, P_UV_SET, 2);
    system->update(2);
    // UV set 3 has the code 257 and set 2 the code 256. The record compiled last follows the edit,
    // while the first keeps its 257.
    EXPECT_EQ(word(r2, 0), 256);
    EXPECT_EQ(word(r1, 0), 257);
}

TEST_F(ProjectionTransformTest, UvSetOutsideItsRangeIsTakenAsTheNearestSet) {
    struct Case {
        int set;
        uint16_t code;
    };
    // 7 gets 257, the code of set 3. Both 0 and -3 get 2, which is also the source of an image
    // with no projection connected.
    for (const Case c : {Case{7, 257}, Case{-3, 2}, Case{0, 2}}) {
        Node* uv = make(NT_PROJ_UVW);
        Node* set = make(NT_INT);
        set->attributes().attribute(A_VALUE).setInt(c.set);
        connect(uv, P_UV_SET, set);
        Node* image = make(NT_TEX_IMAGE);
        connect(image, P_PROJECTION, uv);
        EXPECT_EQ(word(word(compile(image), 4), 0), c.code) << c.set;
    }
}

TEST_F(ProjectionTransformTest, SharedCoordinateSpaceEditRewritesEveryRecord) {
    Node* linear = make(NT_PROJ_LINEAR);
    Node* a = make(NT_TEX_CHECKS);
    Node* b = make(NT_TEX_CHECKS);
    connect(a, P_PROJECTION, linear);
    connect(b, P_PROJECTION, linear);
    const uint16_t ra = word(compile(a), 1);
    const uint16_t rb = word(compile(b), 1);
    // Both textures have a record of their own although they share the projection, so one edit of
    // the coordinate space has two records to rewrite. Checking just one would miss a record left
    // behind.
    EXPECT_NE(ra, rb);
    setInt(linear, P_POSITION_TYPE, 4);
    system->update(2);
    EXPECT_EQ(word(ra, 0), 4);
    EXPECT_EQ(word(rb, 0), 4);
}

TEST_F(ProjectionTransformTest, MatrixTableHoldsTheInverse) {
    Node* identity = make(NT_TEX_CHECKS);
    connect(identity, P_TRANSFORM, makeTransform(Matrix<float>::identity()));
    EXPECT_EQ(matrixAt(word(word(compile(identity), 1), 3)), Matrix<float>::identity());
    Node* moved = make(NT_TEX_CHECKS);
    connect(moved, P_TRANSFORM, makeTransform(translation(1, 2, 3)));
    EXPECT_EQ(matrixAt(word(word(compile(moved), 1), 3)), translation(-1, -2, -3));

    // The fixed seed repeats the same matrices from run to run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (int i = 0; i < 8; ++i) {
        Matrix<float> m;
        for (auto& row : m.m)
            for (float& v : row) v = value(random);
        for (int d = 0; d < 3; ++d) m.m[d][d] += 3.0f;  // well away from singular
        Node* texture = make(NT_TEX_CHECKS);
        Node* transform = makeTransform(m);
        connect(texture, P_TRANSFORM, transform);
        const Matrix<float> stored = matrixAt(word(word(compile(texture), 1), 3));
        // Against the matrix the pin reports (the node may round what it was given).
        const Matrix<double> p = product(texture->pin(P_TRANSFORM)->getMatrix(), stored);
        // The product must be the identity with no translation left. As r stops at 2, r == c is
        // false throughout column 3, and 0 is expected there.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(p.m[r][c], r == c ? 1.0 : 0.0, 1e-4) << i << r << c;
    }
}

TEST_F(ProjectionTransformTest, SingularTransformStoresTheIdentityWithOneLogLinePerItem) {
    Matrix<float> flat = Matrix<float>::identity();
    // A zero scale in y makes the determinant 0, so there is no inverse to store.
    flat.m[1][1] = 0.0f;
    Node* transform = makeTransform(flat);
    Node* a = make(NT_TEX_CHECKS);
    Node* b = make(NT_TEX_CHECKS);
    connect(a, P_TRANSFORM, transform);
    connect(b, P_TRANSFORM, transform);
    testsupport::LogCapture log;
    // Makes sure the node passes the flat matrix on unchanged. Had it altered the matrix, there
    // would be nothing singular to report.
    ASSERT_EQ(a->pin(P_TRANSFORM)->getMatrix(), flat);
    const uint16_t record = word(compile(a), 1);
    compile(b);
    // Compiling a, compiling b and this edit with the same matrix are three occasions to report
    // the transform, but the log must end up with a single line for it.
    setMatrix(transform, flat);
    system->update(2);
    EXPECT_EQ(matrixAt(word(record, 3)), Matrix<float>::identity());
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "The transform of \"" + transform->name() + "\" can't be inverted: the texture uses "
                               "the identity"});
}

}  // namespace
}  // namespace shaders_test
