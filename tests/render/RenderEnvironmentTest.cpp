// A render thread's environment state: daylight values into the model with the power scaled by the model,
// the 28-byte environment block, black environments and the sun-and-sky block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "nodes/ModelTypes.h"
#include "render/kernel/RenderEnvironment.h"
#include "render/settings/EnvironmentSettings.h"

using namespace Veltra;

namespace {

// Gives the fields values that can be told apart, such as tag 5, entry 9 and radius 3, so a
// mixed-up field in the block shows as a wrong number.
EnvironmentSettingsData daylightSettings(int32_t model) {
    EnvironmentSettingsData s;
    s.envType = NT_ENV_DAYLIGHT;
    s.isBlack = false;
    s.sunDirection = {0, 1, 0};
    s.turbidity = 3.0f;
    s.power = 2.0f;
    s.model = model;
    s.skyColor = {0.5f, 0.5f, 0.5f};
    // The two halves differ on purpose: environmentParam() must return the low one, 42, and not
    // the 7 above it.
    s.cdfStamp = (uint64_t(7) << 32) | 42u;
    s.cdfResolution = {64, 32};
    s.shaderTag = 5;
    s.shaderEntry = 9;
    s.mediumRadius = 3.0f;
    s.visibleBackplate = true;
    return s;
}

TEST(RenderEnvironment, DaylightPowerIsScaledByTheModel) {
    struct Case {
        int32_t model;
        float power;
    } cases[] = {{0, 1.6f}, {1, 1.2f}};
    // The settings ask for power 2.0, so model 0 scales it by 0.8 and model 1 by 0.6.
    for (const Case& c : cases) {
        RenderEnvironment environment;
        environment.update(daylightSettings(c.model));
        EXPECT_FLOAT_EQ(environment.daylightModel().evaluate().power, c.power) << c.model;
        EXPECT_EQ(environment.daylightModel().evaluate().turbidity, 3.0f);
    }
}

TEST(RenderEnvironment, BlockCarriesTheSettingsAndBlackHidesTextureAndDaylight) {
    RenderEnvironment environment;
    EXPECT_TRUE(environment.isBlack());
    EnvironmentSettingsData s = daylightSettings(1);
    environment.update(s);
    EXPECT_FALSE(environment.isBlack());
    EXPECT_EQ(environment.environmentParam(), 42u);
    EnvironmentSamplingParams block = environment.getSamplingParams();
    EXPECT_EQ(block.daylight, 1);
    EXPECT_EQ(block.textureReference, 9);
    EXPECT_EQ(block.distributionWidth, 64u);
    EXPECT_EQ(block.distributionHeight, 32u);
    EXPECT_EQ(block.mediumReference, 5);
    // The block holds the square of the radius: 3 gives 9.
    EXPECT_EQ(block.mediumRadiusSquared, 9.0f);
    EXPECT_EQ(block.visibleBackplate, 1);

    s.isBlack = true;
    environment.update(s);
    block = environment.getSamplingParams();
    // Black swaps the entry 9 for 0xFFFF and clears the daylight flag, while the distribution size
    // stays as it was set.
    EXPECT_EQ(block.textureReference, 0xFFFF);
    EXPECT_EQ(block.daylight, 0);
    EXPECT_EQ(block.distributionWidth, 64u);

    EnvironmentSettingsData texture = daylightSettings(0);
    texture.envType = NT_ENV_TEXTURE;
    texture.shaderEntry = 12;
    environment.update(texture);
    block = environment.getSamplingParams();
    EXPECT_EQ(block.textureReference, 12);
    EXPECT_EQ(block.daylight, 0);
}

TEST(RenderEnvironment, OtherKindsResetTheBlockButKeepTheVisibility) {
    RenderEnvironment environment;
    environment.update(daylightSettings(1));
    EnvironmentSettingsData other;
    // A type that is neither daylight nor texture, so update() takes its path for other kinds.
    other.envType = NT_ENV_DAYLIGHT + 1000;
    environment.update(other);
    EXPECT_TRUE(environment.isBlack());
    const EnvironmentSamplingParams block = environment.getSamplingParams();
    EXPECT_EQ(block.distributionWidth, 0u);
    EXPECT_EQ(block.mediumReference, 0xFFFE);
    EXPECT_EQ(block.mediumRadius, 0.0f);
    // The backplate flag and the stamp below still come from the daylight update; the rest of what
    // is checked has been reset.
    EXPECT_EQ(block.visibleBackplate, 1);
    EXPECT_EQ(environment.environmentParam(), 42u);
}

TEST(RenderEnvironment, SunSkyBlockMirrorsTheCoefficientsWithoutTheSpectrum) {
    RenderEnvironment environment;
    environment.update(daylightSettings(1));
    const DaylightModelData block = environment.sunSkyBlock();
    const auto& c = environment.daylightModel().evaluate();
    EXPECT_EQ(block.model, 1);
    EXPECT_EQ(block.perez[0][0], 0.0f);
    EXPECT_EQ(block.perez[0][1], c.perezY[0]);
    // Each row of the block starts with an unused 0, so coefficient i sits in slot i + 1: chroma
    // coefficient 4 is found in slot 5.
    EXPECT_EQ(block.perez[2][5], c.perezChromaY[4]);
    EXPECT_EQ(block.zenith[0], c.zenithY);
    EXPECT_EQ(block.cosSunRadius, c.cosSunRadius);
    // The frame's first three values are the sun direction, here {0, 1, 0}; its last three are the
    // second tangent.
    EXPECT_EQ(block.sunFrame[1], 1.0f);
    EXPECT_EQ(block.sunFrame[8], c.sunTangent2[2]);
    // Colours are stored as natural logarithms: 0.5 becomes about -0.693.
    EXPECT_NEAR(block.logSkyColor[0], std::log(0.5f), 1e-6f);
    // No sunset colour was set. The block has the finite value -100 here, where the logarithm of
    // zero would be minus infinity.
    EXPECT_EQ(block.logSunsetColor[0], -100.0f);
    // the record's first 24 values are laid out alike
    EXPECT_EQ(std::memcmp(&block, &c, 24 * 4), 0);
}

}  // namespace
