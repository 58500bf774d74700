// Four triangles of a leaf against one ray in one SSE pass: the same watertight test as WatertightTriangle.h,
// lane by lane with the same operations, so every lane gives exactly the scalar test's result (the group goes
// to the scalar test when any edge function is exactly zero, where the scalar test re-tests in double).
// Included by each instruction-set build of the traversal inside its own namespace (VELTRA_TRAVERSAL_ISA).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "WatertightTriangle.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

// Vertices of four triangles, one SSE vector per coordinate, the coordinates in the ray's shear order (along
// kx, ky, kz: see ordered()), so that the vertices go straight from loads into the test without a copy that is
// indexed by the axes. Lanes without a triangle repeat the last one.
struct Triangles4 {
    __m128 a[3], b[3], c[3];
};

// The index of the coordinate that lane-vector k of a group holds.
inline int shearAxis(const ShearedRay& s, int k) { return k == 0 ? s.kx : k == 1 ? s.ky : s.kz; }

// Outcome of a group: hit lanes as bits, or every lane to be decided by the scalar test. t, u, v and hit (the
// hit lanes as a vector mask) are set only when hitMask is not zero (no stores for the lanes that miss).
struct Group4Result {
    int hitMask;
    bool scalar;
    __m128 t, u, v, hit;
};

__attribute__((always_inline)) inline Group4Result intersect4(const ShearedRay& s, const Triangles4& tri, float tMin,
                                                             float tMax) {
    Group4Result result;
    result.hitMask = 0;
    result.scalar = false;
    const __m128 ox = _mm_set1_ps(s.origin[s.kx]), oy = _mm_set1_ps(s.origin[s.ky]), oz = _mm_set1_ps(s.origin[s.kz]);
    const __m128 sx = _mm_set1_ps(s.sx), sy = _mm_set1_ps(s.sy), sz = _mm_set1_ps(s.sz);
    const __m128 A[3] = {_mm_sub_ps(tri.a[0], ox), _mm_sub_ps(tri.a[1], oy), _mm_sub_ps(tri.a[2], oz)};
    const __m128 B[3] = {_mm_sub_ps(tri.b[0], ox), _mm_sub_ps(tri.b[1], oy), _mm_sub_ps(tri.b[2], oz)};
    const __m128 C[3] = {_mm_sub_ps(tri.c[0], ox), _mm_sub_ps(tri.c[1], oy), _mm_sub_ps(tri.c[2], oz)};
    const __m128 ax = _mm_sub_ps(A[0], _mm_mul_ps(sx, A[2])), ay = _mm_sub_ps(A[1], _mm_mul_ps(sy, A[2]));
    const __m128 bx = _mm_sub_ps(B[0], _mm_mul_ps(sx, B[2])), by = _mm_sub_ps(B[1], _mm_mul_ps(sy, B[2]));
    const __m128 cx = _mm_sub_ps(C[0], _mm_mul_ps(sx, C[2])), cy = _mm_sub_ps(C[1], _mm_mul_ps(sy, C[2]));
    const __m128 U = _mm_sub_ps(_mm_mul_ps(cx, by), _mm_mul_ps(cy, bx));
    const __m128 V = _mm_sub_ps(_mm_mul_ps(ax, cy), _mm_mul_ps(ay, cx));
    const __m128 W = _mm_sub_ps(_mm_mul_ps(bx, ay), _mm_mul_ps(by, ax));
    const __m128 zero = _mm_setzero_ps();
    const __m128 anyZero =
        _mm_or_ps(_mm_or_ps(_mm_cmpeq_ps(U, zero), _mm_cmpeq_ps(V, zero)), _mm_cmpeq_ps(W, zero));
    const __m128 anyNegative =
        _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(U, zero), _mm_cmplt_ps(V, zero)), _mm_cmplt_ps(W, zero));
    const __m128 anyPositive =
        _mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(U, zero), _mm_cmpgt_ps(V, zero)), _mm_cmpgt_ps(W, zero));
    const __m128 inside = _mm_andnot_ps(_mm_and_ps(anyNegative, anyPositive), _mm_castsi128_ps(_mm_set1_epi32(-1)));
    // A zero edge function needs the scalar test's double re-test.
    if (_mm_movemask_ps(anyZero) != 0) {
        result.scalar = true;
        return result;
    }
    if (_mm_movemask_ps(inside) == 0) return result;
    const __m128 det = _mm_add_ps(_mm_add_ps(U, V), W);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 finiteNonZero = _mm_and_ps(_mm_cmpneq_ps(det, zero),
                                            _mm_cmplt_ps(_mm_and_ps(det, absMask), _mm_set1_ps(INFINITY)));
    const __m128 az = _mm_mul_ps(sz, A[2]), bz = _mm_mul_ps(sz, B[2]), cz = _mm_mul_ps(sz, C[2]);
    const __m128 T = _mm_add_ps(_mm_add_ps(_mm_mul_ps(U, az), _mm_mul_ps(V, bz)), _mm_mul_ps(W, cz));
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), det);
    const __m128 distance = _mm_mul_ps(T, inverse);
    const __m128 inRange =
        _mm_and_ps(_mm_cmpge_ps(distance, _mm_set1_ps(tMin)), _mm_cmplt_ps(distance, _mm_set1_ps(tMax)));
    result.hit = _mm_and_ps(_mm_and_ps(inside, finiteNonZero), inRange);
    result.hitMask = _mm_movemask_ps(result.hit);
    result.t = distance;
    result.u = _mm_mul_ps(V, inverse);
    result.v = _mm_mul_ps(W, inverse);
    return result;
}

#ifdef __AVX2__
// Eight triangles (two packets of four) in one AVX2 pass: the same operations lane by lane as intersect4, the
// coordinates in the same shear order.
struct Triangles8 {
    __m256 a[3], b[3], c[3];
};

struct Group8Result {
    int hitMask;
    bool scalar;
    __m256 t, u, v, hit;
};

__attribute__((always_inline)) inline Group8Result intersect8(const ShearedRay& s, const Triangles8& tri, float tMin,
                                                             float tMax) {
    Group8Result result;
    result.hitMask = 0;
    result.scalar = false;
    const __m256 ox = _mm256_set1_ps(s.origin[s.kx]), oy = _mm256_set1_ps(s.origin[s.ky]),
                 oz = _mm256_set1_ps(s.origin[s.kz]);
    const __m256 sx = _mm256_set1_ps(s.sx), sy = _mm256_set1_ps(s.sy), sz = _mm256_set1_ps(s.sz);
    const __m256 A[3] = {_mm256_sub_ps(tri.a[0], ox), _mm256_sub_ps(tri.a[1], oy), _mm256_sub_ps(tri.a[2], oz)};
    const __m256 B[3] = {_mm256_sub_ps(tri.b[0], ox), _mm256_sub_ps(tri.b[1], oy), _mm256_sub_ps(tri.b[2], oz)};
    const __m256 C[3] = {_mm256_sub_ps(tri.c[0], ox), _mm256_sub_ps(tri.c[1], oy), _mm256_sub_ps(tri.c[2], oz)};
    const __m256 ax = _mm256_sub_ps(A[0], _mm256_mul_ps(sx, A[2])), ay = _mm256_sub_ps(A[1], _mm256_mul_ps(sy, A[2]));
    const __m256 bx = _mm256_sub_ps(B[0], _mm256_mul_ps(sx, B[2])), by = _mm256_sub_ps(B[1], _mm256_mul_ps(sy, B[2]));
    const __m256 cx = _mm256_sub_ps(C[0], _mm256_mul_ps(sx, C[2])), cy = _mm256_sub_ps(C[1], _mm256_mul_ps(sy, C[2]));
    const __m256 U = _mm256_sub_ps(_mm256_mul_ps(cx, by), _mm256_mul_ps(cy, bx));
    const __m256 V = _mm256_sub_ps(_mm256_mul_ps(ax, cy), _mm256_mul_ps(ay, cx));
    const __m256 W = _mm256_sub_ps(_mm256_mul_ps(bx, ay), _mm256_mul_ps(by, ax));
    const __m256 zero = _mm256_setzero_ps();
    const __m256 anyZero = _mm256_or_ps(_mm256_or_ps(_mm256_cmp_ps(U, zero, _CMP_EQ_OQ), _mm256_cmp_ps(V, zero, _CMP_EQ_OQ)),
                                        _mm256_cmp_ps(W, zero, _CMP_EQ_OQ));
    const __m256 anyNegative = _mm256_or_ps(
        _mm256_or_ps(_mm256_cmp_ps(U, zero, _CMP_LT_OQ), _mm256_cmp_ps(V, zero, _CMP_LT_OQ)), _mm256_cmp_ps(W, zero, _CMP_LT_OQ));
    const __m256 anyPositive = _mm256_or_ps(
        _mm256_or_ps(_mm256_cmp_ps(U, zero, _CMP_GT_OQ), _mm256_cmp_ps(V, zero, _CMP_GT_OQ)), _mm256_cmp_ps(W, zero, _CMP_GT_OQ));
    if (_mm256_movemask_ps(anyZero) != 0) {
        result.scalar = true;
        return result;
    }
    const __m256 outside = _mm256_and_ps(anyNegative, anyPositive);
    if (_mm256_movemask_ps(outside) == 0xFF) return result;
    const __m256 det = _mm256_add_ps(_mm256_add_ps(U, V), W);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 finiteNonZero = _mm256_and_ps(_mm256_cmp_ps(det, zero, _CMP_NEQ_UQ),
                                               _mm256_cmp_ps(_mm256_and_ps(det, absMask), _mm256_set1_ps(INFINITY), _CMP_LT_OQ));
    const __m256 az = _mm256_mul_ps(sz, A[2]), bz = _mm256_mul_ps(sz, B[2]), cz = _mm256_mul_ps(sz, C[2]);
    const __m256 T = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(U, az), _mm256_mul_ps(V, bz)), _mm256_mul_ps(W, cz));
    const __m256 inverse = _mm256_div_ps(_mm256_set1_ps(1.0f), det);
    const __m256 distance = _mm256_mul_ps(T, inverse);
    const __m256 inRange = _mm256_and_ps(_mm256_cmp_ps(distance, _mm256_set1_ps(tMin), _CMP_GE_OQ),
                                         _mm256_cmp_ps(distance, _mm256_set1_ps(tMax), _CMP_LT_OQ));
    result.hit = _mm256_andnot_ps(outside, _mm256_and_ps(finiteNonZero, inRange));
    result.hitMask = _mm256_movemask_ps(result.hit);
    result.t = distance;
    result.u = _mm256_mul_ps(V, inverse);
    result.v = _mm256_mul_ps(W, inverse);
    return result;
}
#endif

// Transposes four rows (x, y, z, any) into one vector per coordinate, in the ray's shear order.
inline void transposeRows(const ShearedRay& s, __m128 r0, __m128 r1, __m128 r2, __m128 r3, __m128 out[3]) {
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128 coordinate[3] = {r0, r1, r2};
    for (int k = 0; k < 3; ++k) out[k] = coordinate[shearAxis(s, k)];
}

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
