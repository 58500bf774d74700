// The out-of-core preferences page on a real local preferences node: the defaults, the RAM limit clamped to the
// machine, the stored units, the toggle clicked with the window system's pointer, and the amounts and widths of
// the memory picture from one reading.
#include "PreferencesFixture.h"
#include "preferences/MemUsageComponent.h"
#include "preferences/OutOfCorePreferencesPanel.h"
#include "widgets/NumericBox.h"

namespace prefs_test {
namespace {

using namespace Veltra;

// Checks the page against the preferences node it edits, then the arithmetic of its memory picture
// on its own. Page tests store attributes, let them settle and only then build the page, which
// shows them in GiB and MiB while the node keeps bytes as floats. Edits reach the node through
// applySettings. The expected limits depend on the RAM of the machine running the tests, so they
// are computed from physicalGiB. The picture tests need no page: they pass fixed readings to
// layoutMemUsage.
class OutOfCorePage : public PreferencesTest {
protected:
    OutOfCorePreferencesPanel& showPage() {
        page = std::make_unique<OutOfCorePreferencesPanel>(&preferences());
        showOnDialogBackground(*page);
        return *page;
    }
    void TearDown() override {
        // The page points at the preferences node and runs a timer, so it has to go before the
        // base class tears down.
        page.reset();
        PreferencesTest::TearDown();
    }
    // Keeps the fraction: 16000 MB gives 15.625 GiB.
    static double physicalGiB() { return juce::SystemStats::getMemorySizeInMegabytes() / 1024.0; }

    std::unique_ptr<OutOfCorePreferencesPanel> page;
};

TEST_F(OutOfCorePage, NothingStoredShowsTheDefaultsAndTheBoxesDisabled) {
    showPage();
    EXPECT_EQ(page->getName(), "out of core preferences");
    EXPECT_EQ(page->getWidth(), 540);
    EXPECT_EQ(page->getHeight(), 426);
    EXPECT_FALSE(page->enableToggle().getToggleState());
    EXPECT_FALSE(page->ramLimitBox().isEnabled());
    EXPECT_FALSE(page->headRoomBox().isEnabled());
    // The default is 4 GiB, or all of the memory on a machine with less.
    EXPECT_DOUBLE_EQ(page->ramLimitBox().getValue(), std::min(4.0, physicalGiB()));
    EXPECT_DOUBLE_EQ(page->headRoomBox().getValue(), 300.0);
    EXPECT_FALSE(page->memoryDisplay().outOfCoreEnabled());
    EXPECT_TRUE(page->isTimerRunning());
    EXPECT_EQ(page->getTimerInterval(), 3000);
    screenshot();
}

TEST_F(OutOfCorePage, ALimitAboveTheMachineShowsThePhysicalMemoryAndOkStoresIt) {
    // Four times the memory, in bytes (1073741824 is one GiB), so it is over the limit on any
    // machine.
    preferences().setAttributeValue(A_OUT_OF_CORE_RAM_LIMIT, static_cast<float>(physicalGiB() * 4 * 1073741824.0));
    settle();
    showPage();
    EXPECT_DOUBLE_EQ(page->ramLimitBox().getValue(), physicalGiB());
    page->applySettings();
    // A float cannot hold every byte count exactly, so the expected value goes through the same
    // rounding.
    EXPECT_EQ(preferences().getAttributeValue<float>(A_OUT_OF_CORE_RAM_LIMIT),
              static_cast<float>(physicalGiB() * 1073741824.0));
}

TEST_F(OutOfCorePage, AFractionalLimitIsStoredInBytesButPicturedInWholeGiB) {
    // With less memory the limit would be clamped and 4.75 would never show; such a machine fails
    // here with a clear cause.
    ASSERT_GE(physicalGiB(), 5.0);
    preferences().setAttributeValue(A_OUT_OF_CORE_ENABLED, true);
    // 4.75 GiB is 5100273664 bytes, which a float holds exactly, so the round trip below can be
    // compared without a tolerance.
    preferences().setAttributeValue(A_OUT_OF_CORE_RAM_LIMIT, 4.75f * 1073741824.0f);
    preferences().setAttributeValue(A_OUT_OF_CORE_GPU_HEADROOM, 512.0f * 1048576.0f);
    settle();
    showPage();
    EXPECT_TRUE(page->ramLimitBox().isEnabled());
    EXPECT_DOUBLE_EQ(page->ramLimitBox().getValue(), 4.75);
    EXPECT_DOUBLE_EQ(page->headRoomBox().getValue(), 512.0);
    // The picture drops the fraction, so 4.75 becomes 4, while the box and the stored value keep
    // it.
    EXPECT_EQ(page->memoryDisplay().limitGiB(), 4u);
    // Nothing is stored before Ok.
    EXPECT_FALSE(anyAttributeChanged());
    page->applySettings();
    EXPECT_EQ(preferences().getAttributeValue<float>(A_OUT_OF_CORE_RAM_LIMIT), 4.75f * 1073741824.0f);
    EXPECT_EQ(preferences().getAttributeValue<float>(A_OUT_OF_CORE_GPU_HEADROOM), 512.0f * 1048576.0f);
    EXPECT_TRUE(preferences().getAttributeValue<bool>(A_OUT_OF_CORE_ENABLED));
}

// The checks follow the click directly, without waiting for the three-second timer, so the click
// itself must have updated the picture.
TEST_F(OutOfCorePage, ClickingTheToggleEnablesTheBoxesAndRepaintsAtOnce) {
    showPage();
    juce::ToggleButton& toggle = page->enableToggle();
    clickWhenUnderPointer(toggle, 10.0f, toggle.getHeight() / 2.0f);
    EXPECT_TRUE(toggle.getToggleState());
    EXPECT_TRUE(page->ramLimitBox().isEnabled());
    EXPECT_TRUE(page->headRoomBox().isEnabled());
    EXPECT_TRUE(page->memoryDisplay().outOfCoreEnabled());
    // The cast rounds down: a machine with 3.8 GiB would picture 3.
    EXPECT_EQ(page->memoryDisplay().limitGiB(), static_cast<uint64_t>(std::min(4.0, physicalGiB())));
    screenshot("enabled");
    page->applySettings();
    EXPECT_TRUE(preferences().getAttributeValue<bool>(A_OUT_OF_CORE_ENABLED));
}

// 64 bits wide, as 16 GiB in bytes does not fit into 32.
constexpr uint64_t kGiB = uint64_t{1} << 30;

struct PictureCase {
    const char* what;
    MemoryInfo memory;  // physical, used, resident
    uint64_t outOfCore, limit;
    // Four amounts in bytes, then their four widths in the same order: application, out-of-core,
    // other system, free limit.
    MemUsageLayout expected;
};

// In the second case the application gets 4 - 1 = 3 GiB, the rest of the system 8 - 4 = 4, and 4 -
// 1 = 3 of the limit is free; 3 of 16 GiB on a bar of 100 is 18.75, cut to 18. In the third, 5 GiB
// of textures exceed both the resident 4 and the limit, so those unsigned differences must stop at
// 0 instead of wrapping round. In the fourth, the free amount stays 16 GiB and only its width
// shrinks to 0, as the bar is already full.
const PictureCase kPictures[] = {
    {"toggle off: no limit, no stripes", {16 * kGiB, 8 * kGiB, 2 * kGiB}, 0, 0,
     {2 * kGiB, 0, 6 * kGiB, 0, 12, 0, 37, 0}},
    {"free limit after the used textures", {16 * kGiB, 8 * kGiB, 4 * kGiB}, 1 * kGiB, 4 * kGiB,
     {3 * kGiB, 1 * kGiB, 4 * kGiB, 3 * kGiB, 18, 6, 25, 18}},
    {"textures above the limit leave nothing free", {16 * kGiB, 8 * kGiB, 4 * kGiB}, 5 * kGiB, 4 * kGiB,
     {0, 5 * kGiB, 3 * kGiB, 0, 0, 31, 18, 0}},
    {"the free limit is cut at the bar's end", {16 * kGiB, 16 * kGiB, 8 * kGiB}, 0, 16 * kGiB,
     {8 * kGiB, 0, 8 * kGiB, 16 * kGiB, 50, 0, 50, 0}},
    {"no physical memory draws nothing", {0, 0, 0}, 0, 4 * kGiB, {0, 0, 0, 4 * kGiB, 0, 0, 0, 0}},
};

TEST(MemUsagePicture, AmountsAndWidthsComeFromOneReading) {
    for (const PictureCase& c : kPictures) {
        // A bar 100 wide makes each width a percentage of physical memory, rounded down.
        const MemUsageLayout got = layoutMemUsage(c.memory, c.outOfCore, c.limit, 100);
        EXPECT_EQ(got.application, c.expected.application) << c.what;
        EXPECT_EQ(got.outOfCore, c.expected.outOfCore) << c.what;
        EXPECT_EQ(got.otherSystem, c.expected.otherSystem) << c.what;
        EXPECT_EQ(got.freeLimit, c.expected.freeLimit) << c.what;
        EXPECT_EQ(got.applicationWidth, c.expected.applicationWidth) << c.what;
        EXPECT_EQ(got.outOfCoreWidth, c.expected.outOfCoreWidth) << c.what;
        EXPECT_EQ(got.otherSystemWidth, c.expected.otherSystemWidth) << c.what;
        EXPECT_EQ(got.freeLimitWidth, c.expected.freeLimitWidth) << c.what;
    }
    EXPECT_EQ(juce::File::descriptionOfSizeInBytes(0), "0 bytes");
}

}  // namespace
}  // namespace prefs_test
