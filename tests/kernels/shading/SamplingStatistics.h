// Statistics of direction sampling shared by the lobe and material tests: quadrature of densities over the
// sphere and Pearson's chi-square of sampled directions against a density.
#pragma once

#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "shading/Bsdf.h"

namespace Veltra::kernels::testing {

inline Vec3f direction(double theta, double phi) {
    return {float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)), float(std::cos(theta))};
}
inline Vec3f outgoing(float cosTheta) { return normalize(Vec3f{std::sqrt(1.0f - cosTheta * cosTheta), 0.0f, cosTheta}); }

using Sampler = std::function<std::optional<BsdfSample>(std::mt19937&)>;
using Density = std::function<float(const Vec3f&)>;

// Midpoint quadrature of a density over the sphere, in a frame whose pole is `pole` (put at -wo: reflection
// densities are discontinuous there, and the pole's cells are the smallest).
inline double integrateSphere(const Density& pdf, int thetaSteps, const Vec3f& pole) {
    const Frame frame = Frame::fromZ(normalize(pole));
    const int phiSteps = 2 * thetaSteps;
    const double dt = M_PI / thetaSteps, dp = 2.0 * M_PI / phiSteps;
    double sum = 0.0;
    for (int i = 0; i < thetaSteps; ++i) {
        const double theta = (i + 0.5) * dt;
        double ring = 0.0;
        for (int j = 0; j < phiSteps; ++j) ring += pdf(frame.fromLocal(direction(theta, (j + 0.5) * dp)));
        sum += ring * std::sin(theta) * dt * dp;
    }
    return sum;
}

// Pearson's chi-square of sampled directions against the density over a theta x phi grid; bins expecting fewer
// than 5 samples are pooled. Returns the p-value.
inline double chiSquarePValue(const Sampler& sample, const Density& pdf, int count, uint32_t seed) {
    constexpr int kTheta = 24, kPhi = 48, kSub = 8;
    std::vector<double> observed(kTheta * kPhi, 0.0), expected(kTheta * kPhi, 0.0);
    std::mt19937 rng(seed);
    for (int n = 0; n < count; ++n) {
        const std::optional<BsdfSample> s = sample(rng);
        if (!s) continue;
        const Vec3f w = normalize(s->wi);
        double theta = std::acos(std::clamp(double(w.z), -1.0, 1.0));
        double phi = std::atan2(double(w.y), double(w.x));
        if (phi < 0.0) phi += 2.0 * M_PI;
        const int i = std::min(kTheta - 1, int(theta / M_PI * kTheta));
        const int j = std::min(kPhi - 1, int(phi / (2.0 * M_PI) * kPhi));
        observed[i * kPhi + j] += 1.0;
    }
    const double dt = M_PI / kTheta, dp = 2.0 * M_PI / kPhi;
    for (int i = 0; i < kTheta; ++i)
        for (int j = 0; j < kPhi; ++j) {
            double sum = 0.0;
            for (int a = 0; a < kSub; ++a) {
                const double theta = (i + (a + 0.5) / kSub) * dt;
                for (int b = 0; b < kSub; ++b)
                    sum += pdf(direction(theta, (j + (b + 0.5) / kSub) * dp)) * std::sin(theta);
            }
            expected[i * kPhi + j] = sum * dt * dp / (kSub * kSub) * count;
        }
    double chi2 = 0.0, pooledObserved = 0.0, pooledExpected = 0.0;
    int bins = 0;
    for (size_t k = 0; k < expected.size(); ++k) {
        if (expected[k] < 5.0) {
            pooledObserved += observed[k];
            pooledExpected += expected[k];
            continue;
        }
        chi2 += (observed[k] - expected[k]) * (observed[k] - expected[k]) / expected[k];
        ++bins;
    }
    if (pooledExpected >= 5.0) {
        chi2 += (pooledObserved - pooledExpected) * (pooledObserved - pooledExpected) / pooledExpected;
        ++bins;
    } else if (pooledObserved > 20.0) {
        return 0.0;  // samples where the density has (almost) nothing
    }
    if (bins < 2) return 1.0;
    return boost::math::gamma_q((bins - 1) * 0.5, chi2 * 0.5);
}

}  // namespace Veltra::kernels::testing
