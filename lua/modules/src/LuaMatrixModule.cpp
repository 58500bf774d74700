// The module veltra.matrix: 3x4 affine matrices (3 rows of 4 numbers, column 4 the translation), composed,
// applied, built from rotations, scales and translations, split, inverted and tested for singularity, in
// single precision on the values read. The rotation orders are those of the scene's transform nodes.
#include <cmath>

#include "foundation/TransformMath.h"
#include "lua/host/LuaArguments.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {

namespace matrixmodule {
namespace {

using Mat = Matrix<float>;
using Vec = Vec3<float>;

const Mat kIdentity = Mat::identity();

int pushResult(lua_State* state, const Mat& m) {
    pushMatrix(state, m);
    return 1;
}

int pushVector(lua_State* state, const Vec& v) {
    pushFloat3(state, v);
    return 1;
}

// A rotation order argument: the argument error "invalid rotation order" outside 0 to 5.
int checkOrder(lua_State* state, int argument) {
    const lua_Integer order = luaL_checkinteger(state, argument);
    if (order < ROT_XYZ || order > ROT_ZYX) luaL_argerror(state, argument, "invalid rotation order");
    return static_cast<int>(order);
}

// Both matrices of a binary function, read in argument order.
struct Pair {
    Mat m, n;
};

Pair checkPair(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    return {m, checkMatrix(state, 2)};
}

Vec linear(const Mat& m, const Vec& v) {
    return {(m.m[0][0] * v.x + m.m[0][1] * v.y) + m.m[0][2] * v.z,
            (m.m[1][0] * v.x + m.m[1][1] * v.y) + m.m[1][2] * v.z,
            (m.m[2][0] * v.x + m.m[2][1] * v.y) + m.m[2][2] * v.z};
}

Vec translationOf(const Mat& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

void setTranslation(Mat& m, const Vec& t) {
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    m.m[2][3] = t.z;
}

template <typename Operation>
Mat elementwise(const Mat& m, Operation operation) {
    Mat result{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) result.m[row][col] = operation(row, col, m.m[row][col]);
    return result;
}

// The composition m after n: the linear parts multiplied, n's translation moved by m.
Mat compose(const Mat& m, const Mat& n) {
    Mat result{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            result.m[row][col] =
                (m.m[row][0] * n.m[0][col] + m.m[row][1] * n.m[1][col]) + m.m[row][2] * n.m[2][col];
    const Vec moved = linear(m, translationOf(n));
    setTranslation(result, {moved.x + m.m[0][3], moved.y + m.m[1][3], moved.z + m.m[2][3]});
    return result;
}

// The cofactors of the 3x3 block, c[i][j] belonging to element (i, j).
struct Cofactors {
    float c[3][3];
};

Cofactors cofactors(const Mat& m) {
    const auto& a = m.m;
    Cofactors result{};
    result.c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    result.c[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    result.c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    result.c[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    result.c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    result.c[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    result.c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    result.c[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    result.c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    return result;
}

float determinant(const Mat& m, const Cofactors& c) {
    return (m.m[0][0] * c.c[0][0] + m.m[0][1] * c.c[0][1]) + m.m[0][2] * c.c[0][2];
}

// ---- element-wise

int add(lua_State* state) {
    const Pair p = checkPair(state);
    return pushResult(state, elementwise(p.m, [&](int r, int c, float x) { return x + p.n.m[r][c]; }));
}

int sub(lua_State* state) {
    const Pair p = checkPair(state);
    return pushResult(state, elementwise(p.m, [&](int r, int c, float x) { return x - p.n.m[r][c]; }));
}

int mulScalar(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    const float s = checkFloat(state, 2);
    return pushResult(state, elementwise(m, [s](int, int, float x) { return x * s; }));
}

int divScalar(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    const float r = 1.0f / checkFloat(state, 2);
    return pushResult(state, elementwise(m, [r](int, int, float x) { return x * r; }));
}

int lerp(lua_State* state) {
    const Pair p = checkPair(state);
    const float t = checkFloat(state, 3);
    return pushResult(state, elementwise(p.m, [&](int r, int c, float x) { return x + t * (p.n.m[r][c] - x); }));
}

// ---- composition and application

int mul(lua_State* state) {
    const Pair p = checkPair(state);
    return pushResult(state, compose(p.m, p.n));
}

int mulP(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    const Vec v = linear(m, checkFloat3(state, 2));
    return pushVector(state, v + translationOf(m));
}

int mulV(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    return pushVector(state, linear(m, checkFloat3(state, 2)));
}

int translate(lua_State* state) {
    Mat m = checkMatrix(state, 1);
    setTranslation(m, translationOf(m) + checkFloat3(state, 2));
    return pushResult(state, m);
}

int scale(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    const Vec s = checkFloat3(state, 2);
    const float factors[3] = {s.x, s.y, s.z};
    return pushResult(state, elementwise(m, [&](int r, int, float x) { return x * factors[r]; }));
}

int transpose(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    return pushResult(state, elementwise(m, [&](int r, int c, float) { return c < 3 ? m.m[c][r] : 0.0f; }));
}

// The affine inverse by cofactors; a singular block gives infinite or NaN entries.
int inverse(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    const Cofactors c = cofactors(m);
    const float r = 1.0f / determinant(m, c);
    Mat result{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) result.m[row][col] = c.c[col][row] * r;
    const Vec t = linear(result, translationOf(m));
    setTranslation(result, -t);
    return pushResult(state, result);
}

// Singular when 2^-14 times the cube of the mean column length reaches |det A|; NaN answers false.
int isSingular(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    float lengths = 0.0f;
    for (int col = 0; col < 3; ++col) {
        const float x = m.m[0][col], y = m.m[1][col], z = m.m[2][col];
        lengths += std::sqrt((x * x + y * y) + z * z);
    }
    const float mean = lengths * 0.33333334f;
    const float det = determinant(m, cofactors(m));
    lua_pushboolean(state, 6.1035156e-05f * (mean * mean * mean) >= std::fabs(det) ? 1 : 0);
    return 1;
}

// ---- construction

int getIdentity(lua_State* state) { return pushResult(state, kIdentity); }

int makeTranslation(lua_State* state) {
    Mat m = kIdentity;
    setTranslation(m, checkFloat3(state, 1));
    return pushResult(state, m);
}

int makeScale(lua_State* state) {
    const Vec s = checkFloat3(state, 1);
    return pushResult(state, Mat{{{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}}});
}

int rotationResult(lua_State* state, int order, float x, float y, float z) {
    Mat m{};
    rotationMatrix(m, order, x, y, z);
    return pushResult(state, m);
}

int makeRotX(lua_State* state) { return rotationResult(state, ROT_XYZ, checkFloat(state, 1), 0.0f, 0.0f); }
int makeRotY(lua_State* state) { return rotationResult(state, ROT_XYZ, 0.0f, checkFloat(state, 1), 0.0f); }
int makeRotZ(lua_State* state) { return rotationResult(state, ROT_XYZ, 0.0f, 0.0f, checkFloat(state, 1)); }

int makeRotation(lua_State* state) {
    const Vec angles = checkFloat3(state, 1);
    return rotationResult(state, checkOrder(state, 2), angles.x, angles.y, angles.z);
}

// (rotation, scale, translation, order): scaling first, then the rotation, then the translation.
int make3dTransformation(lua_State* state) {
    const Vec angles = checkFloat3(state, 1);
    const Vec s = checkFloat3(state, 2);
    const Vec t = checkFloat3(state, 3);
    const int order = checkOrder(state, 4);
    Mat m{};
    rotationMatrix(m, order, angles.x, angles.y, angles.z);
    const float factors[3] = {s.x, s.y, s.z};
    m = elementwise(m, [&](int, int c, float x) { return c < 3 ? x * factors[c] : 0.0f; });
    setTranslation(m, t);
    return pushResult(state, m);
}

// (rotationZ, scale, translation): a transformation of the xy plane; z of scale and translation is ignored.
int make2dTransformation(lua_State* state) {
    const float angle = checkFloat(state, 1);
    const Vec s = checkFloat3(state, 2);
    const Vec t = checkFloat3(state, 3);
    const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const auto n = static_cast<float>(std::sin(static_cast<double>(angle)));
    return pushResult(state, Mat{{{c * s.x, -n * s.y, 0, t.x}, {n * s.x, c * s.y, 0, t.y}, {0, 0, 1, 0}}});
}

// (m, order) -> rotation angles, scale, translation.
int split(lua_State* state) {
    const Mat m = checkMatrix(state, 1);
    const int order = checkOrder(state, 2);
    Vec rotation{}, scale{}, translation{};
    decomposeMatrix(m, order, rotation, scale, translation);
    pushFloat3(state, rotation);
    pushFloat3(state, scale);
    pushFloat3(state, translation);
    return 3;
}

const LuaModuleFunction kFunctions[] = {
    {"add", &add},
    {"sub", &sub},
    {"mul", &mul},
    {"mulP", &mulP},
    {"mulV", &mulV},
    {"mulScalar", &mulScalar},
    {"divScalar", &divScalar},
    {"lerp", &lerp},
    {"getIdentity", &getIdentity},
    {"makeTranslation", &makeTranslation},
    {"makeScale", &makeScale},
    {"makeRotX", &makeRotX},
    {"makeRotY", &makeRotY},
    {"makeRotZ", &makeRotZ},
    {"makeRotation", &makeRotation},
    {"make3dTransformation", &make3dTransformation},
    {"make2dTransformation", &make2dTransformation},
    {"split", &split},
    {"translate", &translate},
    {"scale", &scale},
    {"transpose", &transpose},
    {"inverse", &inverse},
    {"isSingular", &isSingular},
};

}  // namespace
}  // namespace matrixmodule

std::span<const LuaModuleFunction> matrixModuleFunctions() { return matrixmodule::kFunctions; }

}  // namespace Veltra
