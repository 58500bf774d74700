// Regular and irregular spectra, spline resampling, shaping, black body and the visible spectrum's XYZ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "foundation/Spectrum.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TestData.h"

namespace {

std::vector<float> samplesOf(const SPD& spd) { return std::vector<float>(spd.samples(), spd.samples() + spd.count()); }

void expectValuesNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance) {
    // A size mismatch leaves this helper before the loop can index past the shorter vector.
    // ASSERT_EQ returns from the helper alone, so the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "sample " << i;
}

TEST(RegularSpdTest, SamplingOnTheGrid) {
    // 75 samples from 380 to 750 nm lie (750 - 380) / 74 = 5 nm apart, and sample i holds i
    // squared.
    std::vector<float> values(75);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i * i);
    const RegularSPD spd(values.data(), 75, 380, 750);
    EXPECT_EQ(spd.step(), 5.0f);
    EXPECT_EQ(spd.inverseStep(), 0.2f);
    EXPECT_EQ(spd.sample(380), 0.0f);
    // 382.5 nm is halfway between sample 0 (value 0) and sample 1 (value 1), so linear
    // interpolation gives 0.5.
    EXPECT_EQ(spd.sample(382.5f), 0.5f);
    EXPECT_EQ(spd.sample(385), 1.0f);
    // The end wavelength belongs to the range and reads the last sample, while 0.1 nm outside
    // either end reads 0.
    EXPECT_EQ(spd.sample(750), 74.0f * 74.0f);
    EXPECT_EQ(spd.sample(379.9f), 0.0f);
    EXPECT_EQ(spd.sample(750.1f), 0.0f);
    // NaN fails every ordered comparison, so a range test has to be written so that NaN falls on
    // the outside.
    EXPECT_EQ(spd.sample(NAN), 0.0f);

    const float wavelengths[] = {380, 382.5f, 800};
    // Starting at -1 shows that 800 nm, which is out of range, is written as 0 and not skipped.
    float out[3] = {-1, -1, -1};
    spd.sampleMany(3, wavelengths, out);
    EXPECT_EQ((std::vector<float>(out, out + 3)), (std::vector<float>{0, 0.5f, 0}));
}

TEST(RegularSpdTest, FewerThanTwoSamplesReadAsZero) {
    const float one = 5.0f;
    const RegularSPD single(&one, 1, 500, 500);
    // A single sample spans no interval, so even its own wavelength reads 0.
    EXPECT_EQ(single.sample(500), 0.0f);
    const float wavelengths[] = {400, 500};
    float out[2] = {-1, -1};
    single.sampleMany(2, wavelengths, out);
    // Outputs left untouched would add up to -2.
    EXPECT_EQ(out[0] + out[1], 0.0f);
    // A null pointer goes with a count of 0. Step and mean must then be 0 and not the result of a
    // division by zero.
    const RegularSPD empty(nullptr, 0, 0, 0);
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.step(), 0.0f);
    EXPECT_EQ(empty.mean(), 0.0f);
    const float flat[] = {1, 2};
    // Start equals end, so the step is 0; the first value is expected, not NaN from dividing by
    // that step.
    EXPECT_EQ(RegularSPD(flat, 2, 500, 500).sample(500), 1.0f);  // a grid of zero width
}

TEST(SpdShapingTest, NormalizeClampScaleMean) {
    const float a[] = {0.5f, 2, -1};
    RegularSPD spd(a, 3, 400, 500);
    // Each sample is divided by the largest one, here 2: 0.5 becomes 0.25 and -1 becomes -0.5, so
    // negative samples keep their sign.
    spd.normalize();
    EXPECT_EQ(samplesOf(spd), (std::vector<float>{0.25f, 1, -0.5f}));

    const float b[] = {-1, 0, 2};
    spd.set(b, 3, 400, 500);
    spd.clampNegative();
    EXPECT_EQ(samplesOf(spd), (std::vector<float>{0, 0, 2}));
    spd.scale(2);
    EXPECT_EQ(samplesOf(spd), (std::vector<float>{0, 0, 4}));

    const float c[] = {1, 2, 3, 4};
    spd.set(c, 4, 400, 700);
    EXPECT_EQ(spd.mean(), 2.5f);

    // Normalizing needs a largest sample above 0, which this set lacks. Clamping afterwards must
    // turn the NaN into 0 as well as the -1.
    const float d[] = {-1, 0, NAN};
    spd.set(d, 3, 400, 500);
    spd.normalize();  // no sample above 0: unchanged
    // Only the first sample is compared, since NaN is unequal to itself and a comparison of whole
    // vectors would fail.
    EXPECT_EQ(spd.samples()[0], -1.0f);
    spd.clampNegative();
    EXPECT_EQ(samplesOf(spd), (std::vector<float>{0, 0, 0}));
}

TEST(SpdShapingTest, BlackBody) {
    const std::vector<float> ones(81, 1.0f);
    RegularSPD spd(ones.data(), 81, 380, 780);
    spd.blackbodySpectrum(6500);
    const std::vector<float> s = samplesOf(spd);
    // Samples are 5 nm apart, so index 13 is 380 + 13 * 5 = 445 nm. Wien's law puts the peak for
    // 6500 K near 446 nm, and the result is scaled to 1 at its largest sample.
    EXPECT_EQ(std::max_element(s.begin(), s.end()) - s.begin(), 13);  // 445 nm
    EXPECT_EQ(s[13], 1.0f);
    EXPECT_NEAR(s[0], 0.9368f, 1e-4);
    EXPECT_NEAR(s[80], 0.5399f, 1e-4);

    // The samples are set back to 1 so that the second temperature does not start from the first
    // result.
    spd.set(ones.data(), 81, 380, 780);
    spd.blackbodySpectrum(3000);
    // At 3000 K the peak lies near 966 nm, beyond the grid, so the curve rises up to the last
    // sample and that one becomes 1.
    EXPECT_EQ(spd.samples()[80], 1.0f);
    EXPECT_NEAR(spd.samples()[0], 0.0562f, 1e-4);

    testsupport::LogCapture capture;
    spd.set(ones.data(), 81, 380, 780);
    spd.blackbodySpectrum(0);
    // A refused temperature leaves the samples as they were.
    EXPECT_EQ(samplesOf(spd), ones);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Black body temperature must be above 0 K, not 0"});
    RegularSPD().blackbodySpectrum(6500);  // empty: nothing happens
}

struct ResampleCase {
    std::vector<float> w, v;
    // 1 selects the natural cubic spline and 0 linear interpolation.
    int mode;
    std::vector<float> expected;
};

TEST(IrregularSpdTest, SplineAndLinearCases) {
    const ResampleCase cases[] = {
        {{400, 500, 600}, {0, 1, 0}, 1, {0, 0.6875f, 1, 0.6875f, 0}},
        {{400, 500, 600}, {0, 0, 1}, 1, {0, 0, 0, 0.40625f, 1}},  // -0.09375 at 450 nm becomes 0
        {{400, 500, 600}, {0, 0, 1}, 0, {0, 0, 0, 0.5f, 1}},
        {{400, 500, 600, 700}, {0, 1, 0, 1}, 1, {0, 0.75f, 1, 0.5f, 0, 0.25f, 1}},
        {{400, 500}, {2, -4}, 0, {2, -1, -4}},  // linear keeps negative values
        {{400, 500}, {2, 4}, 1, {2, 3, 4}},
    };
    for (const ResampleCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v) + " mode " + std::to_string(c.mode));
        IrregularSPD spd;
        // Resampled every 50 nm. For the values 0, 1, 0 the natural spline has second derivative
        // -3 at the middle point (in units of the 100 nm spacing) and 0 at the ends, so 450 nm
        // gives 0.5 + 3 / 16 = 0.6875. Linear interpolation would give 0.5.
        ASSERT_TRUE(spd.set(c.w.data(), c.v.data(), static_cast<unsigned>(c.w.size()), c.mode, 50));
        EXPECT_EQ(spd.start(), 400.0f);
        EXPECT_EQ(spd.end(), c.w.back());
        EXPECT_EQ(spd.step(), 50.0f);
        expectValuesNear(samplesOf(spd), c.expected, 1e-6f);
    }
}

TEST(IrregularSpdTest, LinearGridOfHalfSteps) {
    std::vector<float> w, v;
    for (int i = 0; i < 197; ++i) {
        // The points run from 300 to 300 + 2.5 * 196 = 790 nm. A 5 nm step gives 490 / 5 + 1 = 99
        // samples, which fall on every second point.
        w.push_back(300 + 2.5f * i);
        v.push_back(static_cast<float>(i % 7));
    }
    const IrregularSPD spd(w.data(), v.data(), 197, 0, 5);
    EXPECT_EQ(spd.count(), 99u);
    EXPECT_EQ(spd.start(), 300.0f);
    EXPECT_EQ(spd.end(), 790.0f);
    for (unsigned i = 0; i < 99; ++i)
        EXPECT_EQ(spd.samples()[i], v[2 * i]) << i;  // grid points coincide with given wavelengths
    const float w2[] = {400, 410, 420};
    const float v2[] = {1, 3, 7};
    IrregularSPD half;
    half.set(w2, v2, 3, 0, 5);
    // The new samples at 405 and 415 nm are the midpoints (1 + 3) / 2 = 2 and (3 + 7) / 2 = 5.
    EXPECT_EQ(samplesOf(half), (std::vector<float>{1, 2, 3, 5, 7}));
}

// The span 759 to 771 nm is not a whole multiple of 5: the grid keeps the step and ends at 774 nm.
TEST(IrregularSpdTest, GridReportsWhatWasComputed) {
    const float w[] = {759, 771};
    const float v[] = {1, 1};
    IrregularSPD spd;
    ASSERT_TRUE(spd.set(w, v, 2, 0, 5));
    // The grid points are 759, 764, 769 and 774 nm. The last lies beyond the given 771 nm, so its
    // sample is 0 and not an extrapolated value.
    EXPECT_EQ(spd.count(), 4u);
    EXPECT_EQ(spd.step(), 5.0f);
    EXPECT_EQ(spd.end(), 774.0f);
    EXPECT_EQ(samplesOf(spd), (std::vector<float>{1, 1, 1, 0}));
    EXPECT_EQ(spd.sample(764), 1.0f);
    EXPECT_EQ(spd.sample(769), 1.0f);
}

TEST(IrregularSpdTest, BadInputIsRefused) {
    // The third wavelength breaks the ascending order, so only the case with n = 3 meets it; the
    // cases with n = 2 use the valid pair 400 and 500.
    const float w[] = {400, 500, 450};
    const float v[] = {1, 2, 3};
    struct Case {
        unsigned n;
        float step;
        const char* message;
    };
    const Case cases[] = {
        {1, 5, "Spectrum resampling needs at least 2 points, got 1"},
        {2, 0, "Spectrum resampling step must be above 0, not 0"},
        {2, -5, "Spectrum resampling step must be above 0, not -5"},
        {2, NAN, "Spectrum resampling step must be above 0, not nan"},
        {3, 5, "Spectrum wavelengths must be finite and strictly ascending (point 2)"},
        {2, 1e-9f, "Spectrum resampling step 1e-09 is too small for the span 400 to 500"},
    };
    const float keep[] = {9, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testsupport::LogCapture capture;
        IrregularSPD spd;
        // This call fills a regular grid of two samples from 1 to 2. A refused resampling must
        // leave both the samples and the end of that grid untouched.
        spd.set(keep, 2, 1, 2);
        EXPECT_FALSE(spd.set(w, v, c.n, 1, c.step));
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.message});
        EXPECT_EQ(samplesOf(spd), (std::vector<float>{9, 8}));
        EXPECT_EQ(spd.end(), 2.0f);
    }
}

// 20 random points; the expected values come from scipy's natural CubicSpline.
TEST(IrregularSpdTest, SplineAgreesWithScipy) {
    std::ifstream in(testsupport::testDataPath("spline20.txt"));
    ASSERT_TRUE(in.good());
    std::string line;
    // Leading lines that start with # are skipped. Then come the point count and step, that many
    // wavelength and value pairs, the result count and the results.
    while (in.peek() == '#')
        std::getline(in, line);
    unsigned n = 0;
    float step = 0;
    in >> n >> step;
    std::vector<float> w(n), v(n);
    for (unsigned i = 0; i < n; ++i)
        in >> w[i] >> v[i];
    unsigned count = 0;
    in >> count;
    std::vector<float> expected(count);
    for (float& e : expected)
        in >> e;
    // A failed extraction makes all later ones fail too, so a single check covers the reads above.
    ASSERT_FALSE(in.fail());
    ASSERT_EQ(n, 20u);

    IrregularSPD spd;
    ASSERT_TRUE(spd.set(w.data(), v.data(), n, 1, step));
    expectValuesNear(samplesOf(spd), expected, 1e-5f);
}

TEST(VisibleSpectrumTest, UnitSpikeMatchesTheColourMatchingFunctions) {
    VisibleSpectrum spectrum;
    // The samples lie 1 nm apart from 360 nm, so index 195 is 360 + 195 = 555 nm.
    spectrum.samples[195] = 1.0f;  // 555 nm
    const std::array<float, 3> xyz = spectrum.toXyz();
    // With one sample at 1 and the rest at 0, each XYZ component is the matching function at that
    // wavelength times this factor. Y has the value 1.0 there and so shows the factor itself,
    // 0.0046776.
    const float factor = 0.0010615712f * 4.406296f;
    // CIE 1931 2-degree values at 555 nm: 0.5120501, 1.0, 0.005749999.
    EXPECT_NEAR(xyz[1], 0.0046776f, 1e-7);
    EXPECT_NEAR(xyz[0], 0.0023952f, 1e-7);
    EXPECT_NEAR(xyz[0], 0.5120501f * factor, 1e-9);
    EXPECT_NEAR(xyz[2], 0.005749999f * factor, 1e-9);

    VisibleSpectrum blue;
    blue.samples[90] = 1.0f;  // 450 nm: 0.3362, 0.038, 1.77211
    EXPECT_NEAR(blue.toXyz()[2], 1.77211f * factor, 1e-8);
    EXPECT_NEAR(blue.toXyz()[0], 0.3362f * factor, 1e-8);
}

TEST(VisibleSpectrumTest, GaussianMatchesItsSampledSpectrum) {
    // Centre 550 nm, standard deviation 20 nm and height 2; the 400 in the loop below is 20
    // squared.
    const std::array<float, 3> gaussian = {550, 20, 2};
    VisibleSpectrum sampled;
    for (int i = 0; i < VisibleSpectrum::sampleCount; ++i) {
        const float d = 360.0f + i - 550.0f;
        sampled.samples[i] = std::exp(d * d * (-0.5f / 400.0f)) * 2.0f;
    }
    const std::array<float, 3> a = gaussianToXyz(gaussian);
    const std::array<float, 3> b = sampled.toXyz();
    for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(a[c], b[c]);
    EXPECT_GT(a[1], a[2]);
}

TEST(VisibleSpectrumTest, LineColours) {
    // lineColors writes one colour per sample, so the array needs sampleCount entries.
    std::vector<ColorF> colours(VisibleSpectrum::sampleCount);
    VisibleSpectrum().lineColors(colours.data(), RgbColorSpace(6));
    for (const ColorF& c : colours) {
        EXPECT_TRUE(RgbColorSpace::insideGamut(c.r, c.g, c.b));
        EXPECT_EQ(c.a, 1.0f);
    }
    EXPECT_GT(colours[690 - 360].r, colours[690 - 360].b);  // red end
    EXPECT_GT(colours[450 - 360].b, colours[450 - 360].g);  // blue
}

TEST(VisibleSpectrumTest, SampleEdits) {
    VisibleSpectrum s;
    s.samples[4] = 9;
    // The end index is exclusive: sample i becomes i / 4 for 0 to 3, and sample 4 keeps its 9.
    s.setRamp(0, 4, 0, 1);
    EXPECT_EQ((std::vector<float>(s.samples, s.samples + 5)), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 9}));
    // An empty range and a reversed one write nothing and are not errors.
    s.setRamp(5, 5, 3, 3);
    s.setRamp(6, 5, 3, 3);
    EXPECT_EQ(s.samples[5], 0.0f);
    // An end of 340 is still valid, being one past the last sample. Sample 339 is three quarters
    // of the way from 1 to 0, hence 0.25.
    s.setRamp(336, 340, 1, 0);
    EXPECT_EQ(s.samples[339], 0.25f);
    {
        testsupport::LogCapture capture;
        s.setRamp(338, 342, 5, 5);
        s.setRamp(-1, 2, 5, 5);
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Spectrum ramp 338 to 342 lies outside the 340 samples",
                                                             "Spectrum ramp -1 to 2 lies outside the 340 samples"}));
        // Samples 338 and 339 lie inside the refused range, yet 338 keeps its 0.5: the ramp is
        // rejected whole and not cut to fit.
        EXPECT_EQ(s.samples[338], 0.5f);
    }
    s.samples[0] = 0.2f;
    s.samples[1] = 0.8f;
    s.samples[2] = -3;
    // The sum is capped at 1 from above only: 0.8 + 0.5 becomes 1, while -3 + 0.5 stays at -2.5.
    s.addClamped(0.5f);
    EXPECT_FLOAT_EQ(s.samples[0], 0.7f);
    EXPECT_EQ(s.samples[1], 1.0f);
    EXPECT_EQ(s.samples[2], -2.5f);
    s.add(-1);
    EXPECT_EQ(s.samples[1], 0.0f);
}

}  // namespace
