// Building and sampling the path wavelengths' distribution over the transfer bins.
#include "spectral/WavelengthDistribution.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "spectral/FilmResponse.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

static_assert(kWavelengthBins == kTransferEntries && kWavelengthBinWidth == kTransferBinWidth);

namespace {

// The film's channels answer in bands that share no bin: a path's eight wavelengths are split between them in
// fixed numbers (red 3, green 3, blue 2), each band's drawn by its channel's response. The cumulative table
// runs through the red band's bins, then the green's, then the blue's, so that eight stratified numbers put
// exactly that many wavelengths in each band whatever the first one: a spectrum constant over a band (every
// colour lifted from RGB, and their products) then reads without wavelength noise.
void buildBandDistribution(const FilmResponse& response, WavelengthDistribution& out) {
    constexpr float kBandSamples[3] = {3.0f, 3.0f, 2.0f};
    static_assert(kSpectrumSamples == 8);
    uint32_t position = 0;
    double running = 0.0;
    out.cdf[0] = 0.0f;
    bool placed[kWavelengthBins] = {};
    auto place = [&](uint32_t bin, double density) {
        out.order[position] = static_cast<uint8_t>(bin);
        out.density[bin] = float(density);
        running += density * kWavelengthBinWidth;
        out.cdf[++position] = float(running);
        placed[bin] = true;
    };
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < kWavelengthBins; ++i)
            if (response.channel[c][i] > 0.0f) place(i, double(response.channel[c][i]) * kBandSamples[c] / kSpectrumSamples);
    // The bins no channel answers in: never drawn.
    for (uint32_t i = 0; i < kWavelengthBins; ++i)
        if (!placed[i]) place(i, 0.0);
    for (uint32_t j = 1; j <= kWavelengthBins; ++j) out.cdf[j] = float(std::min(1.0, double(out.cdf[j]) / running));
    out.cdf[kWavelengthBins] = 1.0f;
    buildWavelengthGuide(out);
    out.valid = true;
}

// The bin whose cumulative range holds u, the first whose upper end lies above it (a bin of probability 0 is
// never chosen; the last takes what rounding leaves), searched on from the guide table's entry for u.
inline uint32_t binHolding(const WavelengthDistribution& distribution, uint32_t guideEntry, float u) {
    uint32_t bin = distribution.guide[guideEntry];
    while (bin + 1 < kWavelengthBins && distribution.cdf[bin + 1] <= u) ++bin;
    return bin;
}

}  // namespace

void buildWavelengthDistribution(const SpectralTables& tables, WavelengthDistribution& out) {
    out.valid = false;
    if (tables.transfer[0] == nullptr || tables.transfer[1] == nullptr || tables.transfer[2] == nullptr) return;
    if (tables.response != nullptr && tables.response->valid) {
        buildBandDistribution(*tables.response, out);
        return;
    }
    for (uint32_t i = 0; i < kWavelengthBins; ++i) out.order[i] = static_cast<uint8_t>(i);
    double response[kWavelengthBins], responseSum = 0.0;
    for (uint32_t i = 0; i < kWavelengthBins; ++i) {
        double sum = 0.0;
        for (int r = 0; r < 3; ++r)
            sum += std::fabs(double(tables.xyzToRgb[r][0]) * tables.transfer[0][i] +
                             double(tables.xyzToRgb[r][1]) * tables.transfer[1][i] +
                             double(tables.xyzToRgb[r][2]) * tables.transfer[2][i]);
        response[i] = std::isfinite(sum) ? sum : 0.0;
        responseSum += response[i];
    }
    if (!(responseSum > 0.0) || !std::isfinite(responseSum)) return;
    // The visible density's probability of each bin, from its cumulative function (the tanh).
    using namespace visibleSampling;
    const double span = double(kHighEnd) - kLowEnd;
    double probability[kWavelengthBins], total = 0.0;
    for (uint32_t i = 0; i < kWavelengthBins; ++i) {
        const double lo = kVisibleMinWavelength + i * double(kWavelengthBinWidth), hi = lo + kWavelengthBinWidth;
        const double visible = (std::tanh(kRate * (hi - kCentre)) - std::tanh(kRate * (lo - kCentre))) / span;
        probability[i] = 0.5 * visible + 0.5 * response[i] / responseSum;
        total += probability[i];
    }
    double running = 0.0;
    out.cdf[0] = 0.0f;
    for (uint32_t i = 0; i < kWavelengthBins; ++i) {
        out.density[i] = float(probability[i] / (total * kWavelengthBinWidth));
        running += probability[i];
        out.cdf[i + 1] = float(running / total);
    }
    out.cdf[kWavelengthBins] = 1.0f;
    buildWavelengthGuide(out);
    out.valid = true;
}

void buildWavelengthGuide(WavelengthDistribution& distribution) {
    uint32_t bin = 0;
    for (uint32_t j = 0; j < kWavelengthGuideEntries; ++j) {
        const float u = float(j) / float(kWavelengthGuideEntries);
        while (bin + 1 < kWavelengthBins && distribution.cdf[bin + 1] <= u) ++bin;
        distribution.guide[j] = static_cast<uint8_t>(bin);
    }
}

SampledWavelengths sampleWavelengths(const WavelengthDistribution* distribution, float u) {
    if (distribution == nullptr || !distribution->valid) return SampledWavelengths::sampleVisible(u);
    const float* cdf = distribution->cdf;
    SampledWavelengths w;
#ifdef __AVX2__
    // All eight at once, with the scalar form's operations lane by lane (so the same values to the bit). The
    // table reads are scalar loads, not gathers: a gather costs some thirty cycles on processors whose microcode
    // guards it against data sampling, three times the eight loads it replaces, and the search from the guide
    // entry is a step or two per lane.
    static_assert(kSpectrumSamples == 8);
    const __m256 one = _mm256_set1_ps(1.0f);
    __m256 ui = _mm256_add_ps(_mm256_set1_ps(u), _mm256_setr_ps(0.0f, 1.0f / 8, 2.0f / 8, 3.0f / 8, 4.0f / 8,
                                                                5.0f / 8, 6.0f / 8, 7.0f / 8));
    ui = _mm256_blendv_ps(ui, _mm256_sub_ps(ui, one), _mm256_cmp_ps(ui, one, _CMP_GE_OQ));
    const __m256i entry = _mm256_min_epu32(_mm256_cvttps_epi32(_mm256_mul_ps(ui, _mm256_set1_ps(float(kWavelengthGuideEntries)))),
                                           _mm256_set1_epi32(int(kWavelengthGuideEntries - 1)));
    alignas(32) float laneU[kSpectrumSamples], lowerEnds[kSpectrumSamples], upperEnds[kSpectrumSamples],
        densities[kSpectrumSamples];
    alignas(32) uint32_t entries[kSpectrumSamples], wavelengthBins[kSpectrumSamples];
    _mm256_store_ps(laneU, ui);
    _mm256_store_si256(reinterpret_cast<__m256i*>(entries), entry);
    for (int i = 0; i < kSpectrumSamples; ++i) {
        const uint32_t bin = binHolding(*distribution, entries[i], laneU[i]);
        lowerEnds[i] = cdf[bin];
        upperEnds[i] = cdf[bin + 1];
        wavelengthBins[i] = distribution->order[bin];
        densities[i] = distribution->density[wavelengthBins[i]];
    }
    const __m256 lower = _mm256_load_ps(lowerEnds), upper = _mm256_load_ps(upperEnds);
    const __m256 width = _mm256_sub_ps(upper, lower);
    // std::clamp(x, 0, 0.9995) as it is written: x < 0 gives 0, 0.9995 < x gives 0.9995, else x.
    const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(0.9995f);
    __m256 f = _mm256_div_ps(_mm256_sub_ps(ui, lower), width);
    f = _mm256_blendv_ps(f, zero, _mm256_cmp_ps(f, zero, _CMP_LT_OQ));
    f = _mm256_blendv_ps(f, top, _mm256_cmp_ps(top, f, _CMP_LT_OQ));
    f = _mm256_blendv_ps(_mm256_set1_ps(0.5f), f, _mm256_cmp_ps(width, zero, _CMP_GT_OQ));
    const __m256i wavelengthBin = _mm256_load_si256(reinterpret_cast<const __m256i*>(wavelengthBins));
    const __m256 lambda = _mm256_add_ps(
        _mm256_set1_ps(kVisibleMinWavelength),
        _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(wavelengthBin), f), _mm256_set1_ps(kWavelengthBinWidth)));
    // std::min(lambda, max): max when max < lambda, else lambda.
    const __m256 maxWavelength = _mm256_set1_ps(kVisibleMaxWavelength);
    _mm256_storeu_ps(w.lambda, _mm256_blendv_ps(lambda, maxWavelength, _mm256_cmp_ps(maxWavelength, lambda, _CMP_LT_OQ)));
    _mm256_storeu_ps(w.pdf, _mm256_load_ps(densities));
#else
    float lambdas[kSpectrumSamples], pdfs[kSpectrumSamples];
    for (int i = 0; i < kSpectrumSamples; ++i) {
        float ui = u + static_cast<float>(i) / kSpectrumSamples;
        if (ui >= 1.0f) ui -= 1.0f;
        // The bin that holds ui, then the point within it in proportion (short of its upper end, which belongs
        // to the next bin).
        const uint32_t bin = binHolding(
            *distribution, std::min(uint32_t(ui * float(kWavelengthGuideEntries)), kWavelengthGuideEntries - 1), ui);
        const float width = cdf[bin + 1] - cdf[bin];
        const float f = width > 0.0f ? std::clamp((ui - cdf[bin]) / width, 0.0f, 0.9995f) : 0.5f;
        const uint32_t wavelengthBin = distribution->order[bin];
        lambdas[i] =
            std::min(kVisibleMinWavelength + (float(wavelengthBin) + f) * kWavelengthBinWidth, kVisibleMaxWavelength);
        pdfs[i] = distribution->density[wavelengthBin];
    }
    storeLanes(w.lambda, loadLanes(lambdas));
    storeLanes(w.pdf, loadLanes(pdfs));
#endif
    return w;
}

}  // namespace Veltra::kernels
