// Evaluating the daylight model: the Perez sky coefficients and zenith values of the analytic daylight
// model, and the sun's spectral radiance after Rayleigh, aerosol, ozone, mixed-gas and water absorption.
#include "render/kernel/DaylightModel.h"

#include <algorithm>
#include <cmath>

#include "foundation/SunSpectrum.h"

namespace Veltra {

namespace {

constexpr float kPi = 3.14159265358979f;

// Stores the value and raises dirty on a change. It never lowers the flag, so one flag can gather
// changes from several setters until evaluate clears it.
template <typename T>
void assign(T& field, T value, bool& dirty) {
    if (!(field == value)) dirty = true;  // a NaN never compares equal
    field = value;
}

void assignVec(Vec3<float>& field, float x, float y, float z, bool& dirty) {
    assign(field.x, x, dirty);
    assign(field.y, y, dirty);
    assign(field.z, z, dirty);
}

// Perez function at the zenith for a sun at zenith angle theta.
float perezAtZenith(const float c[5], float theta) {
    const float cosTheta = std::cos(theta);
    return (1.0f + c[0] * std::exp(c[1])) * (1.0f + c[2] * std::exp(c[3] * theta) + c[4] * cosTheta * cosTheta);
}

// Black, negative and NaN channels fail the comparison and get -100, whose exponential is
// practically zero, so no infinity or NaN reaches the coefficients. A channel of 1 gives 0.
float logOrFloor(float channel) { return channel > 0.0f ? std::log(channel) : -100.0f; }

}  // namespace

void DaylightModel::setSunDirection(float x, float y, float z) { assignVec(sunDirection_, x, y, z, dirty_); }
void DaylightModel::setTurbidity(float turbidity) { assign(turbidity_, turbidity, dirty_); }
void DaylightModel::setPower(float power) { assign(power_, power, dirty_); }
void DaylightModel::setModel(int32_t model) { assign(model_, model, dirty_); }
void DaylightModel::setSkyColor(float r, float g, float b) { assignVec(skyColor_, r, g, b, dirty_); }
void DaylightModel::setSunsetColor(float r, float g, float b) { assignVec(sunsetColor_, r, g, b, dirty_); }
void DaylightModel::setSunSize(float sunSize) { assign(sunSize_, sunSize, dirty_); }

// Scale of the zenith luminance by sun angle in radians. It is 1000 up to 1.745 (about 100
// degrees), then falls as a square to 0 at 2.356 (about 135 degrees). Halfway, at 2.0505, fade is
// 0.5 and the result 250. The pieces meet at 1.745, where fade is 1.
float DaylightModel::sunsetFactor(float theta) {
    if (theta <= 1.745f) return 1000.0f;
    const float fade = std::max(0.0f, (2.356f - theta) / 0.611f);
    return fade * fade * 1000.0f;
}

// Recomputes only after a setter changed something. The returned reference points at the member,
// so its contents change with a later evaluate that follows a change.
const devicedata::DaylightCoefficients& DaylightModel::evaluate() {
    if (dirty_) {
        coefficients_ = {};
        // The sky must come first: the sun spectrum reads the sunTheta that evaluateSky stores.
        evaluateSky();
        evaluateSunSpectrum();
        dirty_ = false;
    }
    return coefficients_;
}

void DaylightModel::evaluateSky() {
    auto& c = coefficients_;
    Vec3<float> s = sunDirection_;
    const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    // A zero direction falls back to straight up, which avoids a division by zero.
    s = length > 0.0f ? s * (1.0f / length) : Vec3<float>{0, 1, 0};

    Vec3<float> t1;
    // Builds a tangent perpendicular to the sun by dropping the smaller of x and y. That keeps the
    // square root away from zero: a sun at (0, 1, 0) takes the second branch and gets (0, 0, -1).
    if (std::fabs(s.x) > std::fabs(s.y)) {
        const float inv = 1.0f / std::sqrt(s.x * s.x + s.z * s.z);
        t1 = {-s.z * inv, 0.0f, s.x * inv};
    } else {
        const float inv = 1.0f / std::sqrt(s.y * s.y + s.z * s.z);
        t1 = {0.0f, s.z * inv, -s.y * inv};
    }
    // The cross product of s and t1, two perpendicular unit vectors, so it needs no normalising.
    const Vec3<float> t2{s.y * t1.z - s.z * t1.y, s.z * t1.x - s.x * t1.z, s.x * t1.y - s.y * t1.x};
    const float sv[3] = {s.x, s.y, s.z}, t1v[3] = {t1.x, t1.y, t1.z}, t2v[3] = {t2.x, t2.y, t2.z};
    std::copy(sv, sv + 3, c.sunDirection);
    std::copy(t1v, t1v + 3, c.sunTangent1);
    std::copy(t2v, t2v + 3, c.sunTangent2);

    // r serves as the sine of the sun disc's angular radius, about 0.00465 at size 1, so the next
    // line gets the cosine without trigonometry.
    const float r = sunSize_ * 695500.0f / 1.496e8f;
    c.cosSunRadius = std::sqrt(1.0f - r * r);
    c.sunAboveHorizon = s.y >= 0.0f ? 1.0f : 0.0f;

    float phi = std::atan2(s.x, s.z);
    // atan2 returns -pi to pi; this moves the angle into 0 to 2 pi.
    if (phi < 0.0f) phi += 2.0f * kPi;
    // Rounding can push a unit vector's y just past 1, where acos would return NaN.
    float theta = std::acos(std::clamp(s.y, -1.0f, 1.0f));
    // The fade needs the true angle, so it is taken before theta is capped. The formulas below,
    // and the sun spectrum, then see at most 1.745 while k carries the dimming beyond it.
    const float k = sunsetFactor(theta);
    theta = std::min(theta, 1.745f);
    c.sunTheta = theta;
    c.sunPhi = phi;

    const float T = turbidity_;
    const float chi = (4.0f / 9.0f - T / 120.0f) * (kPi - 2.0f * theta);
    const float zenithY = ((4.0453f * T - 4.971f) * std::tan(chi) - 0.2155f * T + 2.4192f) * k;
    const float t = theta, t2s = t * t, t3 = t2s * t;
    float zenithX = (0.11693f * t3 - 0.21196f * t2s + 0.06052f * t + 0.25886f) +
                    (-0.02903f * t3 + 0.06377f * t2s - 0.03202f * t + 0.00394f) * T +
                    (0.00166f * t3 - 0.00375f * t2s + 0.00209f * t) * T * T;
    float zenithCy = (0.15346f * t3 - 0.26756f * t2s + 0.0667f * t + 0.26688f) +
                     (-0.04214f * t3 + 0.0897f * t2s - 0.04153f * t + 0.00516f) * T +
                     (0.00275f * t3 - 0.0061f * t2s + 0.00317f * t) * T * T;

    const float perezY[5] = {0.1787f * T - 1.463f, -0.3554f * T + 0.4275f, -0.0227f * T + 5.3251f,
                             0.1206f * T - 2.5771f, -0.067f * T + 0.3703f};
    const float perezX[5] = {-0.0193f * T - 0.2592f, -0.0665f * T + 0.0008f, -0.0004f * T + 0.2125f,
                             -0.0641f * T - 0.8989f, -0.0033f * T + 0.0452f};
    const float perezCy[5] = {-0.0167f * T - 0.2608f, -0.095f * T + 0.0092f, -0.0079f * T + 0.2102f,
                              -0.0441f * T - 1.6537f, -0.0109f * T + 0.0529f};
    std::copy(perezY, perezY + 5, c.perezY);
    std::copy(perezX, perezX + 5, c.perezX);
    std::copy(perezCy, perezCy + 5, c.perezChromaY);

    c.zenithX = zenithX / perezAtZenith(perezX, theta);
    c.zenithChromaY = zenithCy / perezAtZenith(perezCy, theta);
    // Only the luminance carries power; the two chromaticities above set the colour and do not
    // depend on brightness.
    c.zenithY = zenithY * power_ / perezAtZenith(perezY, theta);

    c.model = model_;
    c.power = power_;
    c.turbidity = turbidity_;
    c.logSkyColor[0] = logOrFloor(skyColor_.x);
    c.logSkyColor[1] = logOrFloor(skyColor_.y);
    c.logSkyColor[2] = logOrFloor(skyColor_.z);
    c.logSunsetColor[0] = logOrFloor(sunsetColor_.x);
    c.logSunsetColor[1] = logOrFloor(sunsetColor_.y);
    c.logSunsetColor[2] = logOrFloor(sunsetColor_.z);
}

void DaylightModel::evaluateSunSpectrum() {
    // The array's length must match the sample count of the spectrum code, or the build stops
    // here.
    static_assert(devicedata::DaylightCoefficients::kSunSpectrumCount == kSunSpectrumSamples);
    attenuatedSunSpectrum(coefficients_.sunTheta, turbidity_, power_, coefficients_.sunSpectrum);
}

}  // namespace Veltra
