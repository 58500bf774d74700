/*
 * Feeds small LM-63 texts to the IES parser and checks the parsed table, the refusals with their
 * log output, and the image made from the table. One helper assembles a text from its counts,
 * angles and candela values; the other parses it, checks the outcome and hands the profile on. The
 * distribution tests then turn such a profile into pixels, a size, an info text and two wrap
 * flags. That image is normalised to its brightest value, so those tests compare relative
 * intensities, not candela.
 */
#include "imaging/IesProfile.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/LogCapture.h"

using testsupport::LogCapture;

namespace {

// An LM-63 file: keyword lines, the tilt line, then the photometric values.
std::string iesFile(const std::string& counts, const std::string& angles, const std::string& candela,
                    const std::string& tilt = "TILT=NONE", const std::string& lamps = "1 -1 2") {
    // The counts are vertical angles, horizontal angles and photometric type. The default lamps
    // text means one lamp, lumens of -1 for absolute photometry and a candela multiplier of 2.
    // Tilt data can follow the tilt keyword inside the tilt argument, with its own line break.
    return "IESNA:LM-63-2002\r\n[TEST] profile written by the test\r\n[MANUFAC] nobody\r\n" + tilt + "\r\n" + lamps +
           " " + counts + " 1 0.5 0.5 0.1\r\n1.0 1 100\r\n" + angles + "\r\n" + candela + "\r\n";
}

IesProfile parsed(const std::string& text, bool expectOk = true) {
    IesProfile profile;
    EXPECT_EQ(profile.parseFromMemory(text.data(), text.size()), expectOk) << text;
    return profile;
}

}  // namespace

TEST(IesProfile, CandelaTableOfAWrittenProfile) {
    // Type C, vertical 0 45 90, horizontal 0 90 (quadrant); multiplier 2, ballast 1, absolute photometry.
    const IesProfile profile = parsed(iesFile("3 2 1", "0 45 90\r\n0 90", "100 80 10\r\n90,70,\t5"));
    EXPECT_EQ(profile.tiltMode, IesTiltMode::NONE);
    EXPECT_EQ(profile.photometricType, 1);
    EXPECT_EQ(profile.symmetry, IesSymmetry::QUADRANT);
    EXPECT_EQ(profile.verticalAngles, (std::vector<float>{0, 45, 90}));
    EXPECT_EQ(profile.horizontalAngles, (std::vector<float>{0, 90}));
    // The multiplier doubles each value: 100 80 10 become 200 160 20 for horizontal angle 0, and
    // the second run belongs to angle 90. Commas and tabs separate values just as blanks do.
    EXPECT_EQ(profile.candela, (std::vector<float>{200, 160, 20, 180, 140, 10}));
    EXPECT_EQ(profile.maxCandela, 200.0f);

    // Relative photometry: 2 lamps of 500 lumens give a scale of 2 / 1000; the image is the same.
    const IesProfile relative =
        parsed(iesFile("3 2 1", "0 45 90\r\n0 90", "100 80 10\r\n90,70,\t5", "TILT=NONE", "2 500 2"));
    // 100 * 2 / (2 * 500) = 0.2. The factor is the same for the whole table, so it cancels out in
    // the normalised image, up to rounding.
    EXPECT_FLOAT_EQ(relative.candela[0], 0.2f);
    SourceArray<float> a, b;
    uint32_t w = 0, h = 0;
    juce::String info;
    bool wrapX = false, wrapY = true;
    profile.buildDistribution(a, w, h, info, wrapX, wrapY);
    relative.buildDistribution(b, w, h, info, wrapX, wrapY);
    ASSERT_EQ(a.size(), b.size());
    for (uint64_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}

// The third count selects the type: 2 is B and 3 is A. Vertical angles from -90 to 90 are moved up
// by 90, so that the table starts at 0 like one of type C.
TEST(IesProfile, TypesAAndBShiftTheirVerticalAngles) {
    const IesProfile b = parsed(iesFile("3 1 2", "-90 0 90\r\n0", "1 2 3"));
    EXPECT_EQ(b.symmetry, IesSymmetry::HALF_0_180);
    EXPECT_EQ(b.verticalAngles, (std::vector<float>{0, 90, 180}));
    const IesProfile a = parsed(iesFile("2 3 3", "0 90\r\n-90 0 90", "1 2 3 4 5 6"));
    EXPECT_EQ(a.symmetry, IesSymmetry::FULL);
    parsed(iesFile("2 2 2", "0 90\r\n-45 45", "1 2 3 4"), false);  // type B must start at 0 or -90
}

TEST(IesProfile, RefusedFiles) {
    struct Case {
        const char* name;
        // The zero byte case has to pass a length, because construction from a plain C string
        // would stop at the zero.
        std::string text;
        // Null demands a silent refusal; it does not mean that the log goes unchecked.
        const char* logLine;
    } cases[] = {
        {"tilt file name", iesFile("1 1 1", "0\r\n0", "1", "TILT= NONE"), "Separate IES tilt file not supported."},
        {"tilt geometry 4", iesFile("1 1 1", "0\r\n0", "1", "TILT=INCLUDE\r\n4 0"), nullptr},
        {"negative tilt count", iesFile("1 1 1", "0\r\n0", "1", "TILT=INCLUDE\r\n1 -1"), nullptr},
        {"huge tilt count", iesFile("1 1 1", "0\r\n0", "1", "TILT=INCLUDE\r\n1 99999999"),
         "IES profile: invalid number of tilt angles: 99999999"},
        {"photometric type 4", iesFile("1 1 4", "0\r\n0", "1"), nullptr},
        {"zero vertical angles", iesFile("0 1 1", "\r\n0", "1"), "IES profile: invalid number of vertical angles: 0"},
        {"negative horizontal angles", iesFile("1 -2 1", "0\r\n0", "1"),
         "IES profile: invalid number of horizontal angles: -2"},
        {"zero horizontal angles", iesFile("1 0 1", "0\r\n", "1"), "IES profile: invalid number of horizontal angles: 0"},
        {"huge angle count", iesFile("2000000000 1 1", "0\r\n0", "1"),
         "IES profile: invalid number of vertical angles: 2000000000"},
        {"more angles than bytes", iesFile("4000 1 1", "0\r\n0", "1"),
         "IES profile: invalid number of vertical angles: 4000"},
        {"more candela values than bytes", iesFile("10 10 1", "0 1 2 3 4 5 6 7 8 9\r\n0 1 2 3 4 5 6 7 8 9", "1"),
         "IES profile: invalid number of candela values: 100"},
        {"candela missing", iesFile("3 1 1", "0 45 90\r\n0", "1 2"), nullptr},
        {"no tilt line", "IESNA:LM-63\r\n1 2 3\r\n", nullptr},
        {"zero byte", std::string("IESNA\0\r\nTILT=NONE\r\n", 20), nullptr},
        {"a billion angles", iesFile("1000000000 1000000000 1", "0\r\n0", "1"),
         "IES profile: invalid number of vertical angles: 1000000000"},
        {"lone 0xC9 after the tilt line", "IESNA:LM-63\r\nTILT=NONE\r\n\xC9\r\n", "IES profile: the file is not a text file"},
        {"stray 0xAC after the tilt line", "IESNA:LM-63\r\nTILT=NONE\r\n\xAC", "IES profile: the file is not a text file"},
        {"control byte among the values", iesFile("3 1 1", "0 45 90\r\n0", "1 2\x01 3"),
         "IES profile: the file is not a text file"},
        {"empty", "", nullptr},
    };
    for (const auto& c : cases) {
        LogCapture log;
        parsed(c.text, false);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine)) << c.name;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        }
    }

    // The fixed seed gives the same bytes in every run. Noise without a tilt line is refused
    // silently, whereas stray bytes behind a valid tilt line are logged, as the table above shows.
    std::mt19937 random(7);
    std::string binary(8192, '\0');
    for (char& ch : binary) ch = char(1 + random() % 255);  // no zero byte, no "TILT=" line
    LogCapture log;
    parsed(binary, false);
    EXPECT_TRUE(log.lines().empty());
}

TEST(IesProfile, DistributionSizes) {
    struct Case {
        std::string text;
        uint32_t width, height;
    } cases[] = {
        {iesFile("3 1 1", "0 45 90\r\n0", "1 2 3"), 1, 128},
        {[] {
             std::string v, h, cd;
             // The vertical angles run to 199 * 0.9 = 179.1 and the horizontal ones to 72 * 5 =
             // 360. The image gets neither count as its size: 200 angles give 256 rows and 73 give
             // 128 columns.
             for (int i = 0; i < 200; ++i) v += std::to_string(i * 0.9) + " ";
             for (int i = 0; i <= 72; ++i) h += std::to_string(i * 5) + " ";
             for (int i = 0; i < 200 * 73; ++i) cd += "1 ";
             return iesFile("200 73 1", v + "\r\n" + h, cd);
         }(),
         128, 256},
    };
    for (const auto& c : cases) {
        const IesProfile profile = parsed(c.text);
        SourceArray<float> pixels;
        uint32_t w = 0, h = 0;
        juce::String info;
        // Both flags start opposite to the expected result, so an output that is left untouched
        // fails. The azimuth wraps around; the polar angle does not.
        bool wrapX = false, wrapY = true;
        profile.buildDistribution(pixels, w, h, info, wrapX, wrapY);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(pixels.size(), uint64_t(w) * h);
        EXPECT_EQ(info, "IES light, Type C");
        EXPECT_TRUE(wrapX);
        EXPECT_FALSE(wrapY);
    }
}

TEST(IesProfile, RotationalDistributionInterpolatesPolarAngles) {
    const IesProfile profile = parsed(iesFile("3 1 1", "0 90 180\r\n0", "100 50 0"));
    SourceArray<float> pixels;
    uint32_t w = 0, h = 0;
    juce::String info;
    bool wrapX, wrapY;
    profile.buildDistribution(pixels, w, h, info, wrapX, wrapY);
    ASSERT_EQ(w, 1u);
    // Row j is the polar angle 180 / 128 * (j + 0.5): normalised intensity 1 - angle / 180.
    for (uint32_t j : {0u, 10u, 63u, 64u, 127u}) {
        // Row 0 lies at 0.703 degrees and expects 0.9961. Rows 63 and 64, at 89.3 and 90.7
        // degrees, fall on either side of the middle sample and so interpolate between different
        // pairs of angles.
        const float u = 180.0f / 128.0f * (float(j) + 0.5f);
        EXPECT_NEAR(pixels[j], 1.0f - u / 180.0f, 1e-5f) << j;
    }
}

TEST(IesProfile, QuadrantColumnsAreMirrored) {
    const IesProfile profile = parsed(iesFile("2 2 1", "0 90\r\n0 90", "10 10 20 20"));
    SourceArray<float> pixels;
    uint32_t w = 0, h = 0;
    juce::String info;
    bool wrapX, wrapY;
    profile.buildDistribution(pixels, w, h, info, wrapX, wrapY);
    ASSERT_EQ(w, 128u);
    // The measured 90 degrees fill 32 columns. Column 0 lies at 1.406 degrees and expects 0.5 +
    // 0.5 * 1.406 / 90 = 0.5078. Its mirror images are column 127 (minus the azimuth), 63 (180
    // minus it) and 64 (180 plus it).
    for (uint32_t c = 0; c < 32; ++c) {
        const float v = pixels[c];
        const float azimuth = 360.0f / 128.0f * (float(c) + 0.5f);
        EXPECT_NEAR(v, 0.5f + 0.5f * azimuth / 90.0f, 1e-5f) << c;
        EXPECT_EQ(pixels[127 - c], v) << c;
        EXPECT_EQ(pixels[63 - c], v) << c;
        EXPECT_EQ(pixels[64 + c], v) << c;
    }
}

TEST(IesProfile, AllDarkProfileStaysDark) {
    const IesProfile profile = parsed(iesFile("2 2 1", "0 90\r\n0 180", "0 0 0 0"));
    SourceArray<float> pixels;
    uint32_t w = 0, h = 0;
    juce::String info;
    bool wrapX, wrapY;
    profile.buildDistribution(pixels, w, h, info, wrapX, wrapY);
    // The maximum is 0 here, so plain normalising would compute 0 / 0, and a NaN would fail this
    // comparison.
    for (float v : pixels) EXPECT_EQ(v, 0.0f);
}
