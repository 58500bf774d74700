// The colour tables built on the device from the render core's constant tables reproduce white and the
// primaries through the XYZ-to-RGB matrix, and keep the colour matching functions' integrals.
#include "HostLaunchFixture.h"

#include "foundation/Color.h"
#include "render/kernel/KernelConstantTables.h"
#include "spectral/SpectralTables.h"

#include <cmath>

using namespace Veltra;

namespace {

constexpr uint32_t transferEntries = 170, basisEntries = 32;
constexpr float transferBinWidth = 2.0f, basisScale = 0.94112873f;

class ColourTableTest : public HostLaunchTest {
protected:
    void buildTables() {
        const KernelConstantTables& source = kernelConstantTables();
        const DeviceMemory matching = upload(std::vector<float>(source.colorMatching.begin(), source.colorMatching.end()));
        DeviceMemory transfer[3] = {allocate(680), allocate(680), allocate(680)};
        ASSERT_TRUE(table->initColorMatchingTables(matching, transfer[0], transfer[1], transfer[2]));
        for (int c = 0; c < 3; ++c) this->transfer[c] = download<float>(transfer[c], transferEntries);

        const DeviceMemory first = upload(std::vector<float>(source.basisFirst.begin(), source.basisFirst.end()));
        const DeviceMemory second = upload(std::vector<float>(source.basisSecond.begin(), source.basisSecond.end()));
        std::array<DeviceMemory, 7> outputs;
        for (DeviceMemory& output : outputs) output = allocate(128);
        ASSERT_TRUE(table->initRgbBasisSpectra(first, second, outputs));
        for (int k = 0; k < 7; ++k) basis[k] = download<float>(outputs[k], basisEntries);
    }

    // The basis spectrum k integrated against the transfer tables (its upload scale divided out), then converted
    // with the render thread's colour space (BT.709 primaries, equal-energy white).
    std::array<float, 3> rgbOfBasis(int k) const {
        double xyz[3] = {0, 0, 0};
        for (uint32_t i = 0; i < transferEntries; ++i) {
            const float lambda = 380.0f + transferBinWidth * (float(i) + 0.5f);
            const uint32_t bin = kernels::basisBin(lambda);  // the lifting's bins
            for (int c = 0; c < 3; ++c) xyz[c] += transfer[c][i] * transferBinWidth * basis[k][bin] / basisScale;
        }
        std::array<float, 3> rgb;
        RgbColorSpace(6).xyzToRgb(float(xyz[0]), float(xyz[1]), float(xyz[2]), rgb[0], rgb[1], rgb[2]);
        return rgb;
    }

    std::vector<float> transfer[3];
    std::vector<float> basis[7];
};

TEST_F(ColourTableTest, WhiteAndThePrimariesComeBackThroughTheTables) {
    buildTables();
    const std::array<float, 3> white = rgbOfBasis(0);
    for (float v : white) EXPECT_NEAR(v, 1.0f, 1e-3f);
    const std::array<float, 3> expected[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int p = 0; p < 3; ++p) {
        const std::array<float, 3> rgb = rgbOfBasis(4 + p);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], expected[p][c], 0.03f) << "primary " << p << " channel " << c;
    }
}

TEST_F(ColourTableTest, TheTablesKeepTheSourceIntegralsOverTheirRange) {
    buildTables();
    // The source entries the tables cover: 380 nm (entry 900) up to 720 nm (entry 221), 0.5 nm apart.
    const KernelConstantTables& source = kernelConstantTables();
    double sourceSum[3] = {0, 0, 0}, tableSum[3] = {0, 0, 0};
    for (uint32_t k = 221; k <= 900; ++k)
        for (int c = 0; c < 3; ++c) sourceSum[c] += source.colorMatching[k * 4 + c] * 0.5;
    for (uint32_t i = 0; i < transferEntries; ++i)
        for (int c = 0; c < 3; ++c) tableSum[c] += transfer[c][i] * transferBinWidth;
    // The tables are normalised so that a constant spectrum of 1 has Y = 1; x-bar and z-bar keep their ratio
    // to y-bar.
    EXPECT_NEAR(tableSum[1], 1.0, 1e-4);
    EXPECT_NEAR(tableSum[0] / tableSum[1], sourceSum[0] / sourceSum[1], 1e-4);
    EXPECT_NEAR(tableSum[2] / tableSum[1], sourceSum[2] / sourceSum[1], 1e-4);
}

TEST_F(ColourTableTest, ASourceSmallerThanTheTableFailsTheLaunch) {
    const DeviceMemory tooSmall = allocate(64);
    EXPECT_FALSE(table->initColorMatchingTables(tooSmall, allocate(680), allocate(680), allocate(680)));
}

}  // namespace
