// veltra.vec and veltra.matrix: the rotation orders against the elementary rotations, compositions and their
// inverses, the singularity test, the argument checks, and every function against NumPy on random inputs.
#include <gmock/gmock.h>

#include "LuaUtilityTestFixture.h"
#include "PythonCheck.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

// Adds the shorthands M and V and two comparison helpers to the script of each test. They build on
// near, which the base class constructor has already defined by the time this one runs.
class LuaVecMatrixTest : public LuaUtilityTest {
protected:
    LuaVecMatrixTest() {
        // Without eps the helpers pass nil on, and near falls back to 1e-6. A NaN fails every
        // comparison and so is reported as a difference. Level 2 in error blames the line that
        // called same. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
        // constructor.
        EXPECT_EQ(run("M, V = veltra.matrix, veltra.vec\n"
                      "function same(a, b, eps)\n"
                      "  for r = 1, 3 do for c = 1, 4 do\n"
                      "    if not near(a[r][c], b[r][c], eps) then\n"
                      "      error(string.format('[%d][%d]: %.9g ~= %.9g', r, c, a[r][c], b[r][c]), 2)\n"
                      "    end\n"
                      "  end end\n"
                      "end\n"
                      "function sameVector(a, b, eps)\n"
                      "  for i = 1, 3 do assert(near(a[i], b[i], eps), i .. ': ' .. a[i] .. ' ~= ' .. b[i]) end\n"
                      "end\n"),
                  "");
    }
};

// An order names its factors from left to right, and the rightmost acts on a vector first: ROT_XYZ
// is X * Y * Z, so the turn about Z comes first.
TEST_F(LuaVecMatrixTest, RotationOrdersAreProductsOfTheAxisRotationsInTheirOrder) {
    // The products are stored under the named constants but looked up as 0 to 5, so the loop also
    // pins down their numbers: a constant outside that range would leave a nil entry. The quarter
    // turn at the end fixes the direction of rotation, which the products alone would not, as both
    // sides would turn the wrong way together.
    EXPECT_EQ(run("local a = {0.3, -1.1, 2.4}\n"
                  "local X, Y, Z = M.makeRotX(a[1]), M.makeRotY(a[2]), M.makeRotZ(a[3])\n"
                  "local O = M.rotationOrder\n"
                  "local products = {\n"
                  "  [O.ROT_XYZ] = M.mul(M.mul(X, Y), Z), [O.ROT_XZY] = M.mul(M.mul(X, Z), Y),\n"
                  "  [O.ROT_YXZ] = M.mul(M.mul(Y, X), Z), [O.ROT_YZX] = M.mul(M.mul(Y, Z), X),\n"
                  "  [O.ROT_ZXY] = M.mul(M.mul(Z, X), Y), [O.ROT_ZYX] = M.mul(M.mul(Z, Y), X),\n"
                  "}\n"
                  "for order = 0, 5 do same(M.makeRotation(a, order), products[order]) end\n"
                  "-- R_X turns y towards z\n"
                  "sameVector(M.mulV(M.makeRotX(math.pi / 2), {0, 1, 0}), {0, 0, 1})\n"),
              "");
}

// A transformation is translation * rotation * scale, so points are scaled first and moved last.
TEST_F(LuaVecMatrixTest, TransformationsComposeSplitAndInvert) {
    // The angles from split are compared through their rotation matrices, because different angle
    // triples can describe the same rotation. Results that pass through split or inverse get the
    // wider tolerance 1e-5. The origin shows the order of composition: T * S leaves it at (1, 2,
    // 3), while S * T doubles the move to (2, 4, 6). Likewise M.translate(S, ...) moves after
    // scaling, taking (1, 1, 1) to (2 + 1, 2 + 2, 2 + 3).
    EXPECT_EQ(run("local r, s, t = {0.4, -0.7, 1.9}, {2, 0.5, 3}, {1, -2, 5}\n"
                  "for order = 0, 5 do\n"
                  "  local m = M.make3dTransformation(r, s, t, order)\n"
                  "  same(m, M.mul(M.mul(M.makeTranslation(t), M.makeRotation(r, order)), M.makeScale(s)))\n"
                  "  local angles, scale, move = M.split(m, order)\n"
                  "  sameVector(scale, s, 1e-5) sameVector(move, t)\n"
                  "  same(M.makeRotation(angles, order), M.makeRotation(r, order), 1e-5)\n"
                  "  same(M.mul(m, M.inverse(m)), M.getIdentity(), 1e-5)\n"
                  "  same(M.mul(M.inverse(m), m), M.getIdentity(), 1e-5)\n"
                  "end\n"
                  "-- translations add; T after S keeps T, S after T scales it\n"
                  "local T, S = M.makeTranslation({1, 2, 3}), M.makeScale({2, 2, 2})\n"
                  "same(M.mul(T, M.makeTranslation({10, 20, 30})), M.makeTranslation({11, 22, 33}))\n"
                  "sameVector(M.mulP(M.mul(T, S), {0, 0, 0}), {1, 2, 3})\n"
                  "sameVector(M.mulP(M.mul(S, T), {0, 0, 0}), {2, 4, 6})\n"
                  "sameVector(M.mulP(M.translate(S, {1, 2, 3}), {1, 1, 1}), {3, 4, 5})\n"
                  "sameVector(M.mulP(M.scale(T, {2, 3, 4}), {0, 0, 0}), {2, 6, 12})\n"
                  "local m = M.make3dTransformation(r, s, t, 0)\n"
                  "same(M.sub(m, m), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}})\n"
                  "same(M.add(M.sub(m, T), T), m)\n"),
              "");
}

TEST_F(LuaVecMatrixTest, SingularityIsRelativeToTheColumnLengths) {
    // A bare determinant would rank these wrongly: diag(1e-3, 1e-3, 1e-3) has 1e-9 and is
    // accepted, while diag(1, 1, 1e-5) has 1e-5 and is refused. A small uniform scale is
    // invertible; one column vanishing beside the others is not.
    EXPECT_EQ(run("local function diag(a, b, c) return M.makeScale({a, b, c}) end\n"
                  "assert(M.isSingular(diag(1, 1, 1e-5)))\n"
                  "assert(not M.isSingular(diag(1, 1, 1e-4)))\n"
                  "assert(not M.isSingular(diag(1e-3, 1e-3, 1e-3)))\n"
                  "assert(M.isSingular(diag(0, 0, 0)))\n"
                  "assert(not M.isSingular(diag(0/0, 1, 1)), 'NaN answers false')\n"),
              "");
}

TEST_F(LuaVecMatrixTest, ShapesOfTheResults) {
    // Only the 3x3 part is transposed; the last column 4, 8, 12 is dropped and becomes zero. The
    // 2D form ignores the third components, here 99. Division by zero raises no error but follows
    // floating point rules, giving infinity or NaN. NaN is the one value unequal to itself, so it
    // is tested with x ~= x, as sameVector would reject it.
    EXPECT_EQ(run("local m = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}\n"
                  "same(M.transpose(m), {{1, 5, 9, 0}, {2, 6, 10, 0}, {3, 7, 11, 0}})\n"
                  "local t = M.make2dTransformation(0, {2, 3, 99}, {4, 5, 99})\n"
                  "same(t, {{2, 0, 0, 4}, {0, 3, 0, 5}, {0, 0, 1, 0}})\n"
                  "local i = M.getIdentity() i[1][1] = 7\n"
                  "assert(M.getIdentity()[1][1] == 1, 'every call gives a new table')\n"
                  "local d = M.divScalar(m, 0)\n"
                  "assert(d[1][1] == math.huge and d[1][1] > 0)\n"
                  "local z = M.divScalar({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0)\n"
                  "assert(z[1][1] ~= z[1][1], '0 / 0 is NaN')\n"
                  "local n = V.normalized({0, 0, 0})\n"
                  "assert(n[1] ~= n[1] and n[2] ~= n[2] and n[3] ~= n[3])\n"
                  "sameVector(V.rotate({1, 0, 0}, {0, 0, 1}, math.pi / 2), {0, 1, 0})\n"
                  "sameVector(V.lerp({0, 0, 0}, {2, 4, 6}, 0.5), {1, 2, 3})\n"
                  "assert(V.dot({1, 2, 3}, {4, 5, 6}) == 32 and V.length({3, 4, 0}) == 5)\n"
                  "sameVector(V.cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1})\n"),
              "");
}

// Compared with == on purpose: 0.1 as a float is about 1.5e-9 away from the double, far below the
// tolerance of near. The second line holds exactly because both results are the same rounded
// float.
TEST_F(LuaVecMatrixTest, ResultsAreInSinglePrecision) {
    EXPECT_EQ(run("assert(V.add({0.1, 0, 0}, {0, 0, 0})[1] ~= 0.1)\n"
                  "assert(V.scale({1, 1, 1}, 0.1)[1] == V.add({0.1, 0, 0}, {0, 0, 0})[1])\n"),
              "");
}

TEST_F(LuaVecMatrixTest, OrdersOutsideTheSixAreRefused) {
    // 6 and -1 lie just outside the range on either side. The number after # is the position of
    // the order among the arguments, which is 4 for make3dTransformation. fails searches for plain
    // text, so the parentheses are no pattern. A string is refused for its type before its range
    // matters.
    EXPECT_EQ(run("local r = {0, 0, 0}\n"
                  "for _, order in ipairs({6, -1}) do\n"
                  "  fails('bad argument #2 to', M.makeRotation, r, order)\n"
                  "  fails('(invalid rotation order)', M.makeRotation, r, order)\n"
                  "  fails('#4', M.make3dTransformation, r, {1, 1, 1}, r, order)\n"
                  "  fails('invalid rotation order', M.make3dTransformation, r, {1, 1, 1}, r, order)\n"
                  "  fails('#2', M.split, M.getIdentity(), order)\n"
                  "end\n"
                  "fails('number expected', M.makeRotation, r, 'xyz')\n"),
              "");
}

TEST_F(LuaVecMatrixTest, ArgumentsMustBeVectorsAndMatrices) {
    // A vector must have exactly three components: two are too few and four too many, with the
    // same message. A value that is no table gets a message of its own, and a matrix with a single
    // row is refused as well.
    EXPECT_EQ(run("fails('Expecting a 3-component vector.', V.add, {1, 2}, {1, 2, 3})\n"
                  "fails('Expecting a vector argument.', V.length, 5)\n"
                  "fails('Expecting a 3x4 matrix', M.inverse, {{1, 2, 3, 4}})\n"
                  "fails('Expecting a 3x4 matrix argument.', M.mul, M.getIdentity(), 'm')\n"
                  "fails('Expecting a 3-component vector.', M.mulP, M.getIdentity(), {1, 2, 3, 4})\n"),
              "");
}

TEST_F(LuaVecMatrixTest, EveryFunctionAgreesWithNumPy) {
    testsupport::TempDir folder;
    const std::string results = (folder / "results.txt").string();
    // The path is handed over as a global rather than pasted into the source, so none of its
    // characters need escaping in Lua.
    lua_pushstring(script->state(), results.c_str());
    lua_setglobal(script->state(), "outputPath");
    // An ASSERT, because after a failed script there would be no complete results for Python to
    // judge.
    ASSERT_EQ(run(readScript("vec_matrix_cases.lua")), "");
    // The macro leaves the test when Python or NumPy is missing, so it has to come last. The
    // folder lives until the end of the test and thus still exists while Python reads the file.
    VELTRA_EXPECT_PYTHON_CHECK(runPythonCheck("check_vec_matrix.py", {results}));
}

}  // namespace
}  // namespace Veltra::luatest
