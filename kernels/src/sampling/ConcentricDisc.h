// The concentric mapping of the unit square onto the unit disc (Shirley and Chiu), which keeps strata compact:
// the thin-lens camera's lens points and, lifted to the hemisphere, the cosine-weighted directions of diffuse
// scattering. Its angle stays within an eighth of a turn of an axis, so the cosine and sine come from short
// polynomials without range reduction, inline: a call of the library's sincosf made every caller store its live
// registers around it and wait for the two results in memory.
#pragma once

#include <algorithm>
#include <cmath>

#include "shading/ShadingMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// cos t and sin t for |t| <= pi / 4: the single-precision polynomials of the Cephes library for that range,
// within an ulp or two of the exact values.
inline void cosSinWithinEighthTurn(float t, float& c, float& s) {
    const float z = t * t;
    s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * t + t;
    c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
}

// The disc point of (u0, u1) in [0, 1)^2. Of the square's four triangles about its centre, those left and right
// of it take the angle (pi / 4) (b / a) from the x axis; those above and below take pi / 2 - (pi / 4) (a / b),
// whose cosine and sine are the sine and cosine of (pi / 4) (a / b).
inline Vec2f concentricDisc(float u0, float u1) {
    const float a = 2.0f * u0 - 1.0f, b = 2.0f * u1 - 1.0f;
    if (a == 0.0f && b == 0.0f) return {0.0f, 0.0f};
    float c, s;
    if (std::fabs(a) > std::fabs(b)) {
        cosSinWithinEighthTurn((kPi / 4.0f) * (b / a), c, s);
        return {a * c, a * s};
    }
    cosSinWithinEighthTurn((kPi / 4.0f) * (a / b), c, s);
    return {b * s, b * c};
}

// Cosine-weighted direction on the upper hemisphere: the disc point lifted onto it.
inline Vec3f sampleCosineHemisphere(float u0, float u1) {
    const Vec2f d = concentricDisc(u0, u1);
    return {d.x, d.y, std::sqrt(std::max(0.0f, 1.0f - d.x * d.x - d.y * d.y))};
}

}  // namespace Veltra::kernels
