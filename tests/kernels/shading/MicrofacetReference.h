// The reference of the glossy white furnace: the single-scattering albedo of Trowbridge-Reitz reflection with
// dielectric Fresnel, integrated numerically over the hemisphere from the textbook formulas (written apart from
// the kernels' lobe). A path-traced glossy sphere of white specular and black diffuse loses, per bounce, at most
// 1 minus this.
#pragma once

#include <algorithm>
#include <cmath>

namespace Veltra::kernels::reference {

inline double ggxD(double cosH, double alpha) {
    if (cosH <= 0.0) return 0.0;
    const double a2 = alpha * alpha, c2 = cosH * cosH;
    const double d = c2 * (a2 - 1.0) + 1.0;
    return a2 / (M_PI * d * d);
}

inline double smithLambda(double cosT, double alpha) {
    const double c2 = cosT * cosT;
    if (c2 <= 0.0) return 0.0;
    const double t2 = (1.0 - c2) / c2;
    return 0.5 * (std::sqrt(1.0 + alpha * alpha * t2) - 1.0);
}

// Unpolarised dielectric Fresnel; an eta that is not above 0 stands for a perfect reflector (F = 1).
inline double fresnel(double cosI, double eta) {
    if (eta <= 0.0) return 1.0;
    const double g2 = eta * eta - 1.0 + cosI * cosI;
    if (g2 < 0.0) return 1.0;
    const double g = std::sqrt(g2);
    const double a = (g - cosI) / (g + cosI);
    const double b = (cosI * (g + cosI) - 1.0) / (cosI * (g - cosI) + 1.0);
    return 0.5 * a * a * (1.0 + b * b);
}

// Albedo of the lobe for light leaving at cosThetaO: the integral of D G F / (4 cos_o cos_i) cos_i over the
// incident hemisphere (midpoint rule in theta and phi; `steps` intervals of theta).
inline double glossyReflectionAlbedo(double cosThetaO, double alpha, double eta, int steps = 512) {
    const double sinO = std::sqrt(std::max(0.0, 1.0 - cosThetaO * cosThetaO));
    const double wo[3] = {sinO, 0.0, cosThetaO};
    const double lo = smithLambda(cosThetaO, alpha);
    double sum = 0.0;
    const double dTheta = 0.5 * M_PI / steps, dPhi = 2.0 * M_PI / (2 * steps);
    for (int i = 0; i < steps; ++i) {
        const double theta = (i + 0.5) * dTheta;
        const double ci = std::cos(theta), si = std::sin(theta);
        const double li = smithLambda(ci, alpha);
        const double g = 1.0 / (1.0 + lo + li);
        for (int j = 0; j < 2 * steps; ++j) {
            const double phi = (j + 0.5) * dPhi;
            const double wi[3] = {si * std::cos(phi), si * std::sin(phi), ci};
            double h[3] = {wo[0] + wi[0], wo[1] + wi[1], wo[2] + wi[2]};
            const double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            if (hl == 0.0) continue;
            for (double& x : h) x /= hl;
            const double f = ggxD(h[2], alpha) * g * fresnel(wo[0] * h[0] + wo[1] * h[1] + wo[2] * h[2], eta) /
                             (4.0 * cosThetaO * ci);
            sum += f * ci * si * dTheta * dPhi;
        }
    }
    return sum;
}

}  // namespace Veltra::kernels::reference
