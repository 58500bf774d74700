// Delta tracking of a path through media given as a stream of majorant segments (pbrt-v4's SampleT_maj with
// the volumetric path tracer's absorption, scattering and null-collision events and its spectral MIS), and
// ratio tracking of their transmittance. A media source has
//   bool next(MajorantSegment&)                      the next stretch of the ray, in ray order
//   MediumProperties at(const Vec3f& p)               the coefficients at a point (g of the first scatterer)
//   float scatteringAsymmetry(float u)                after at(): g of the scatterer chosen by u in [0, 1)
// and the ray (origin, unit direction).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/media/Medium.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA::mediadetail {

// A coefficient channel the transport can use: negative values become 0, and a channel that is not finite
// is cleared so that it neither attenuates nor scatters.
inline SampledSpectrum usableCoefficient(SampledSpectrum s) {
    for (int i = 0; i < kSpectrumSamples; ++i) s[i] = std::isfinite(s[i]) ? std::max(s[i], 0.0f) : 0.0f;
    return s;
}

template <typename Media, typename Sampler>
FreeFlight trackFreeFlight(Media& media, const Vec3f& origin, const Vec3f& direction, bool emits, Sampler& sampler,
                           SampledSpectrum& beta, SampledSpectrum& rU) {
    FreeFlight out;
    // Majorant transmittance since the last event.
    SampledSpectrum tMaj(1.0f);
    MajorantSegment seg;
    while (media.next(seg)) {
        float t = seg.tMin;
        const SampledSpectrum& sigmaMaj = seg.sigmaMaj;
        if (!(seg.tMax > seg.tMin)) continue;
        if (sigmaMaj[0] <= 0.0f) {
            // The hero wavelength sees no medium here: the others are attenuated in closed form.
            tMaj *= exp(sigmaMaj * -(seg.tMax - seg.tMin));
            continue;
        }
        for (;;) {
            const float uDistance = sampler.get1D();
            const float uEvent = sampler.get1D();
            const float step = -std::log(std::max(1.0f - uDistance, 1e-30f)) / sigmaMaj[0];
            if (!(t + step < seg.tMax)) {
                tMaj *= exp(sigmaMaj * -(seg.tMax - t));
                break;
            }
            t += step;
            tMaj *= exp(sigmaMaj * -step);
            const Vec3f p = origin + direction * t;
            MediumProperties mp = media.at(p);
            const float pdfEvent = tMaj[0] * sigmaMaj[0];
            if (emits && pdfEvent > 0.0f) {
                const SampledSpectrum betaE = beta * tMaj * (1.0f / pdfEvent);
                const float rE = (rU * sigmaMaj * tMaj * (1.0f / pdfEvent)).average();
                if (rE > 0.0f) out.emitted += betaE * mp.sigmaA * mp.emission * (1.0f / rE);
            }
            float pAbsorb = mp.sigmaA[0] / sigmaMaj[0];
            float pScatter = mp.sigmaS[0] / sigmaMaj[0];
            if (seg.exact && pAbsorb + pScatter > 0.0f) {
                // No null collisions where the majorant is the extinction (not even by rounding).
                const float total = pAbsorb + pScatter;
                pAbsorb /= total, pScatter /= total;
            }
            if (uEvent < pAbsorb) {
                out.event = FreeFlight::absorbed;
                beta = SampledSpectrum(0.0f);
                return out;
            }
            if (uEvent < pAbsorb + pScatter) {
                const float pdf = tMaj[0] * mp.sigmaS[0];
                beta *= tMaj * mp.sigmaS * (1.0f / pdf);
                rU *= tMaj * mp.sigmaS * (1.0f / pdf);
                mp.g = media.scatteringAsymmetry(std::min((uEvent - pAbsorb) / pScatter, kOneMinusEpsilon));
                out.event = FreeFlight::scattered;
                out.t = t;
                out.properties = mp;
                return out;
            }
            // A null collision: the majorant exceeded the medium here.
            const SampledSpectrum sigmaN = usableCoefficient(sigmaMaj - mp.sigmaA - mp.sigmaS);
            const float pdf = tMaj[0] * sigmaN[0];
            if (!(pdf > 0.0f)) {
                beta = SampledSpectrum(0.0f);
                out.event = FreeFlight::absorbed;
                return out;
            }
            beta *= tMaj * sigmaN * (1.0f / pdf);
            rU *= tMaj * sigmaN * (1.0f / pdf);
            tMaj = SampledSpectrum(1.0f);
            if (beta.isBlack() || rU.isBlack()) {
                out.event = FreeFlight::absorbed;
                return out;
            }
        }
    }
    // Passed through: weight by the majorant transmittance over its hero-wavelength probability.
    const float hero = tMaj[0];
    if (hero > 0.0f) {
        beta *= tMaj * (1.0f / hero);
        rU *= tMaj * (1.0f / hero);
    } else {
        beta = SampledSpectrum(0.0f);
        out.event = FreeFlight::absorbed;
    }
    return out;
}

// Ratio tracking: an unbiased estimate of the media's transmittance along their segments. Distances are
// drawn with the hero wavelength's majorant from `random` (a generator of uniform floats in [0, 1)); each
// tentative collision keeps the null share of the majorant. Exact segments are attenuated in closed form.
template <typename Media, typename Random>
SampledSpectrum ratioTrackTransmittance(Media& media, const Vec3f& origin, const Vec3f& direction, Random&& random) {
    SampledSpectrum T(1.0f);
    MajorantSegment seg;
    while (media.next(seg)) {
        if (!(seg.tMax > seg.tMin)) continue;
        const SampledSpectrum& sigmaMaj = seg.sigmaMaj;
        if (seg.exact || sigmaMaj[0] <= 0.0f) {
            // A constant extinction: in closed form.
            T *= exp(sigmaMaj * -(seg.tMax - seg.tMin));
            if (T.isBlack()) return T;
            continue;
        }
        float t = seg.tMin;
        for (;;) {
            const float step = -std::log(std::max(1.0f - random(), 1e-30f)) / sigmaMaj[0];
            if (!(t + step < seg.tMax)) {
                // The other wavelengths' majorant transmittance over the hero's probability of getting here.
                const float rest = seg.tMax - t;
                T *= exp((sigmaMaj - SampledSpectrum(sigmaMaj[0])) * -rest);
                break;
            }
            t += step;
            const MediumProperties mp = media.at(origin + direction * t);
            const SampledSpectrum sigmaN = usableCoefficient(sigmaMaj - mp.sigmaA - mp.sigmaS);
            // exp(-sigmaMaj step) sigmaN / (exp(-sigmaMaj[0] step) sigmaMaj[0]).
            T *= exp((sigmaMaj - SampledSpectrum(sigmaMaj[0])) * -step) * sigmaN * (1.0f / sigmaMaj[0]);
            if (T.isBlack()) return T;
            // Russian roulette once little is left keeps long dense stretches cheap and stays unbiased.
            const float m = T.maxValue();
            if (m < 0.05f) {
                if (random() >= m / 0.05f) return SampledSpectrum(0.0f);
                T *= 0.05f / m;
            }
        }
    }
    return T;
}

}  // namespace Veltra::kernels::mediadetail
