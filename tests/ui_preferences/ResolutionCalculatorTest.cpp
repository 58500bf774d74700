// The pixel-density calculator in a window: the lengths at a resolution and DPI in both units, the parsing of
// typed resolutions, the recomputation from a diagonal, clamping on a unit change, the close button in and
// out of a modal dialog, and the ruler's ticks at two densities.
#include <cmath>

#include "PreferencesFixture.h"
#include "preferences/ResolutionCalculatorComponent.h"
#include "widgets/NumericBox.h"

namespace prefs_test {
namespace {

using Veltra::NumericBox;

class ResolutionCalculator : public PreferencesTest {
protected:
    void showCalculator(double dpi) {
        calculator = std::make_unique<juce::ResolutionCalculatorComponent>(dpi);
        show(*calculator, 400, 216);
    }
    void TearDown() override {
        PreferencesTest::TearDown();
        calculator.reset();
    }
    // The numeric field whose top edge is at y.
    NumericBox& field(int y) {
        NumericBox* box = findChild<NumericBox>(*calculator, [y](NumericBox& b) { return b.getY() == y; });
        EXPECT_NE(box, nullptr);
        return *box;
    }
    NumericBox& diagonal() { return field(40); }
    NumericBox& width() { return field(72); }
    NumericBox& dpi() { return field(104); }
    juce::TextEditor& resolution() { return *findChild<juce::TextEditor>(*calculator); }
    juce::ComboBox& unit() { return *findChild<juce::ComboBox>(*calculator); }

    std::unique_ptr<juce::ResolutionCalculatorComponent> calculator;
};

TEST_F(ResolutionCalculator, LengthsFollowTheResolutionTheDpiAndTheUnit) {
    showCalculator(96.0);
    EXPECT_EQ(calculator->getName(), "resolution calculator");
    EXPECT_EQ(calculator->getWidth(), 400);
    EXPECT_EQ(calculator->getHeight(), 216);
    // It starts at the resolution of the display it is on.
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(calculator->resolutionWidth(), display->totalArea.getWidth());
    EXPECT_EQ(calculator->resolutionHeight(), display->totalArea.getHeight());
    EXPECT_EQ(unit().getText(), "cm");
    EXPECT_EQ(dpi().getTooltip(), "Resolution of the preview in DPI.");

    typeInto(resolution(), "1920x1080");
    EXPECT_NEAR(diagonal().getValue(), 58.285, 0.001);
    EXPECT_NEAR(width().getValue(), 50.8, 0.001);
    chooseWithMouse(unit(), 1);
    EXPECT_EQ(unit().getText(), "inch");
    EXPECT_NEAR(diagonal().getValue(), 22.947, 0.001);
    EXPECT_NEAR(width().getValue(), 20.0, 0.001);
    EXPECT_DOUBLE_EQ(calculator->getDpi(), 96.0);
    screenshot();
}

TEST_F(ResolutionCalculator, TypedResolutionsAreParsedOrKeepThePreviousOne) {
    showCalculator(96.0);
    const struct {
        const char* typed;
        int width, height;
        const char* shown;
    } cases[] = {
        {"2560 x 1440", 2560, 1440, "2560x1440"},
        {"1280X720", 2560, 1440, "2560x1440"},  // only a lower-case x separates
        {"abc", 2560, 1440, "2560x1440"},
        {"0x0", 2560, 1440, "2560x1440"},        // no division by a resolution of 0
        {"800x0", 2560, 1440, "2560x1440"},
        {" 1024x768 px", 1024, 768, "1024x768"},
        {"99999999999x5", 1024, 768, "1024x768"},  // too large for a pixel count
    };
    for (const auto& c : cases) {
        typeInto(resolution(), c.typed);
        EXPECT_EQ(calculator->resolutionWidth(), c.width) << c.typed;
        EXPECT_EQ(calculator->resolutionHeight(), c.height) << c.typed;
        EXPECT_EQ(resolution().getText(), c.shown) << c.typed;
        for (NumericBox* box : {&diagonal(), &width(), &dpi()}) EXPECT_TRUE(std::isfinite(box->getValue())) << c.typed;
        EXPECT_DOUBLE_EQ(calculator->getDpi(), 96.0) << c.typed;
    }
    const double pixelDiagonal = std::sqrt(1024.0 * 1024.0 + 768.0 * 768.0);
    EXPECT_NEAR(diagonal().getValue(), pixelDiagonal * 2.54 / 96.0, 1e-9);
}

TEST_F(ResolutionCalculator, ADiagonalRecomputesWidthAndDpi) {
    showCalculator(96.0);
    typeInto(resolution(), "1920x1080");
    typeInto(diagonal(), "60");
    const double pixelDiagonal = std::sqrt(1920.0 * 1920.0 + 1080.0 * 1080.0);
    const double widthCm = 1920.0 * 60.0 / pixelDiagonal;
    EXPECT_NEAR(width().getValue(), widthCm, 1e-9);
    EXPECT_NEAR(calculator->getDpi(), 1920.0 / widthCm * 2.54, 1e-9);
    // A width gives the diagonal in proportion and the DPI from it.
    typeInto(width(), "40");
    EXPECT_NEAR(diagonal().getValue(), 40.0 * pixelDiagonal / 1920.0, 1e-9);
    EXPECT_NEAR(calculator->getDpi(), 1920.0 / 40.0 * 2.54, 1e-9);
    // A DPI gives both lengths.
    typeInto(dpi(), "120");
    EXPECT_NEAR(width().getValue(), 1920.0 * 2.54 / 120.0, 1e-9);
    EXPECT_NEAR(diagonal().getValue(), pixelDiagonal * 2.54 / 120.0, 1e-9);
}

TEST_F(ResolutionCalculator, AUnitSwitchClampsLengthsToTheirLimits) {
    showCalculator(96.0);
    typeInto(resolution(), "1920x1080");
    chooseWithMouse(unit(), 1);
    typeInto(dpi(), "3.84");
    EXPECT_NEAR(width().getValue(), 500.0, 1e-9);
    chooseWithMouse(unit(), 0);
    EXPECT_DOUBLE_EQ(width().getValue(), 1000.0);
    EXPECT_DOUBLE_EQ(diagonal().getValue(), 1000.0);
    EXPECT_DOUBLE_EQ(calculator->getDpi(), 3.84);
}

TEST_F(ResolutionCalculator, CloseEndsTheEnclosingDialogWithZero) {
    // Without a dialog around it, the button does nothing.
    showCalculator(96.0);
    juce::Button* close = buttonWithText(*calculator, "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getName(), "ok button");
    click(*close, 20, 8);

    juce::ResolutionCalculatorComponent inDialog(150.0);
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned(&inDialog);
    options.dialogTitle = "Calculate pixel density";
    options.useNativeTitleBar = true;
    std::unique_ptr<juce::DialogWindow> window(options.create());
    int result = -1;
    window->enterModalState(true, juce::ModalCallbackFunction::create([&result](int r) { result = r; }), false);
    ASSERT_TRUE(runLoopUntil([&] { return inDialog.isShowing(); }));
    runLoopFor(200);
    click(*buttonWithText(inDialog, "Close"), 20, 8);
    ASSERT_TRUE(runLoopUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 0);
    EXPECT_DOUBLE_EQ(inDialog.getDpi(), 150.0);
}

// The brightness of the image at a point, 0 to 1.
float brightness(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getBrightness(); }

// The column near x (within 1.5 pixels) that is brightest in row y.
int brightestColumnNear(const juce::Image& image, double x, int y) {
    int best = -1;
    float bestValue = -1.0f;
    for (int column = static_cast<int>(std::floor(x - 1.5)); column <= static_cast<int>(std::ceil(x + 1.5)); ++column) {
        if (column < 0 || column >= image.getWidth()) continue;
        if (brightness(image, column, y) > bestValue) {
            bestValue = brightness(image, column, y);
            best = column;
        }
    }
    return best;
}

// The number of separate bright runs in row y over the columns [from, to).
int brightRuns(const juce::Image& image, int y, int from, int to) {
    const float background = brightness(image, 20, y);
    int runs = 0;
    bool inRun = false;
    for (int x = from; x < to; ++x) {
        const bool bright = brightness(image, x, y) > background + 0.2f;
        if (bright && !inRun) ++runs;
        inRun = bright;
    }
    return runs;
}

TEST_F(ResolutionCalculator, RulerTicksAtTheDpi) {
    // The label spacing of the application's font must fall where the two densities below give the rulers
    // described (centimetres with millimetre ticks at 96 DPI, 5 mm steps with four ticks between at 300).
    const float spacing = lookAndFeel.getScaledFont(0.92f).getStringWidthFloat("0mm") + 5.0f;
    ASSERT_GT(spacing, 23.6f);
    ASSERT_LE(spacing, 37.8f);

    const struct {
        double dpi;
        double major;
        int majors;
        int minorsBetween;
    } cases[] = {{96.0, 37.795, 10, 9}, {300.0, 59.055, 7, 4}};
    for (const auto& c : cases) {
        juce::ResolutionCalculatorComponent ruler(c.dpi);
        juce::Image image(juce::Image::ARGB, 400, 216, true);
        {
            juce::Graphics g(image);
            ruler.paintEntireComponent(g, false);
        }
        for (int k = 0; k < c.majors; ++k) {
            const double expected = 24.5 + k * c.major;
            const int column = brightestColumnNear(image, expected, 150);
            EXPECT_LE(std::abs(column + 0.5 - expected), 1.0) << c.dpi << " DPI, major " << k;
            EXPECT_GT(brightness(image, column, 150), 0.55f) << c.dpi << " DPI, major " << k;
            if (k + 1 < c.majors) {
                const int from = static_cast<int>(expected + 2.0);
                const int to = static_cast<int>(expected + c.major - 1.0);
                EXPECT_EQ(brightRuns(image, 158, from, to), c.minorsBetween) << c.dpi << " DPI, after major " << k;
            }
        }
        const juce::File file = juce::File(VELTRA_GUI_SCREENSHOT_DIR).getChildFile(
            "ResolutionCalculator.RulerTicksAtTheDpi-" + juce::String(static_cast<int>(c.dpi)) + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
}

}  // namespace
}  // namespace prefs_test
