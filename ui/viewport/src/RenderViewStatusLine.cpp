// The render viewport's status line: its texts from the pane's statistics, counters, devices and memory, the
// progress, out-of-core and memory bars, and the GPU memory popup a click on the line opens.
#include <algorithm>

#include "app/VeltraApp.h"
#include "devices/CudaRenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "widgets/AppLookAndFeel.h"
#include "viewport/RenderViewComponent.h"

namespace Veltra {

namespace {

constexpr juce::uint32 kStatusBarColour = 0xFF909090;
constexpr juce::uint32 kStatusCutColour = 0xFF706060;
const juce::Colour kStatusErrorColour(255, 60, 60);
const juce::Colour kStatusWarningColour(255, 128, 0);
const juce::Colour kStatusOutOfCoreColour(240, 160, 0);
const juce::Colour kStatusSurroundColour(70, 70, 70);
constexpr int kProgressBarWidth = 108, kOutOfCoreBarWidth = 54, kMemoryBarWidth = 108;

// A bar's outline box inside the width taken from the status line.
juce::Rectangle<int> statusBarBox(int x, int top, int width) { return {x + 2, top + 2, std::max(width - 4, 0), 11}; }

// A whole of 0 gives an empty bar instead of a division by zero. The result can exceed 1; drawBar
// limits it.
float statusFraction(double part, double whole) { return whole != 0.0 ? float(part / whole) : 0.0f; }

// The popup's one item: the memory text on a label with a border of 5.
class StatusMemoryPopupItem : public juce::PopupMenu::CustomComponent {
public:
    // With false the menu does not treat a click on this component as choosing the item, which
    // fits text that is only there to be read.
    explicit StatusMemoryPopupItem(const std::string& text) : juce::PopupMenu::CustomComponent(false) {
        label_.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
        label_.setFont(getAppLookAndFeel().getFont());
        label_.setBorderSize(juce::BorderSize<int>(5));
        label_.setJustificationType(juce::Justification::topLeft);
        label_.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(label_);
    }
    void getIdealSize(int& width, int& height) override {
        const juce::Font font = getAppLookAndFeel().getFont();
        juce::StringArray lines;
        lines.addLines(label_.getText());
        float widest = 0.0f;
        for (const juce::String& line : lines) widest = std::max(widest, font.getStringWidthFloat(line));
        // The label's border takes 5 on each side, so 10 of the 15 are border and 5 are spare.
        // Three lines in a font 14 high ask for a height of 57.
        width = juce::roundToInt(widest) + 15;
        height = juce::roundToInt(font.getHeight() * float(lines.size())) + 15;
    }
    void resized() override { label_.setBounds(getLocalBounds()); }

private:
    juce::Label label_;
};

// The first pass the statistics tonemap, 0 without one.
RenderPassId displayedPassOf(const RenderResultStatistics& statistics) {
    // The count is tested before the array is read, so the 0 also stands for statistics without a
    // tonemapped pass.
    return statistics.tonemapPassCount != 0 ? statistics.tonemapPasses[0] : RenderPassId(0);
}

}  // namespace

// Draws a framed bar with up to three parts: a in full colour and b in a darker shade, both from
// the left, and c from the right. The order matters, as b goes first and shows only where it
// reaches past a, while c covers both. In an inner width of 100, a 0.4, b 0.6 and c 0.1 give 40
// bright, 20 dark and a cut over the last 10.
void RenderViewComponent::drawBar(juce::Graphics& g, juce::Rectangle<int> box, juce::Colour colour, float a, float b,
                                  float c) {
    g.setColour(colour);
    g.drawRect(box, 1);
    const juce::Rectangle<int> inner(box.getX() + 2, box.getY() + 2, std::max(box.getWidth() - 4, 0),
                                     std::max(box.getHeight() - 4, 0));
    const float w = float(inner.getWidth());
    // Fractions above 1 are held to the full width here; zero and negative ones are skipped by the
    // tests below.
    auto fromLeft = [&](float f) { return inner.withWidth(juce::roundToInt(std::min(f, 1.0f) * w)); };
    if (b > 0.0f) {
        g.setColour(juce::Colour::fromFloatRGBA(colour.getFloatRed() / 1.55f, colour.getFloatGreen() / 1.55f,
                                                colour.getFloatBlue() / 1.55f, colour.getFloatAlpha()));
        g.fillRect(fromLeft(b));
    }
    if (a > 0.0f) {
        g.setColour(colour);
        g.fillRect(fromLeft(a));
    }
    if (c > 0.0f) {
        const int cw = juce::roundToInt(std::min(w, c * w));
        g.setColour(juce::Colour(kStatusCutColour));
        g.fillRect(inner.withLeft(inner.getRight() - cw));
    }
}

std::vector<std::string> RenderViewComponent::activeDeviceNames(uint32_t& failed) const {
    // Set before the early return, so the caller has a valid count even when the manager is absent
    // or of another type.
    failed = 0;
    std::vector<std::string> names;
    const auto* devices = dynamic_cast<const CudaRenderDeviceManager*>(veltraApp.renderDeviceManager);
    if (devices == nullptr) return names;
    for (RenderDevice* device : devices->activeDevices()) names.push_back(device->name());
    devices->activeDeviceCount(&failed);
    return names;
}

// Returns the memory the render can use, or 0 when idle, which callers take as unknown. When idle
// it also overwrites memory with a fresh total over the active devices; during a render memory is
// left as onNewStatistics stored it.
uint64_t RenderViewComponent::refreshUsableMemory() {
    if (renderTarget.isRendering()) return memory.used + memory.available;
    if (const auto* devices = dynamic_cast<const CudaRenderDeviceManager*>(veltraApp.renderDeviceManager)) {
        const std::vector<RenderDevice*> active = devices->activeDevices();
        aggregateDeviceMemoryUsage(memory, active);
    }
    return 0;
}


std::string RenderViewComponent::statusLeftText() const {
    return statustext::leftText(liveStatistics, imageStatistics, displayedPassOf(liveStatistics));
}

StatusText RenderViewComponent::statusRightText() {
    const uint64_t usable = refreshUsableMemory();
    // The texture count is the sum of the four kinds in the memory figures. It goes into a copy,
    // so counters keeps just what the target reported.
    SceneCounters shown = counters;
    shown.textures = memory.ldrRgbTextureCount + memory.hdrRgbTextureCount + memory.ldrGreyTextureCount +
                     memory.hdrGreyTextureCount;
    uint32_t failed = 0;
    const std::vector<std::string> names = activeDeviceNames(failed);
    return statustext::rightText(shown, names, failed, memory, usable);
}

void RenderViewComponent::paint(juce::Graphics& g) {
    AppLookAndFeel& look = getAppLookAndFeel();
    const int w = getWidth(), top = statusLineTop();
    g.setColour(kStatusSurroundColour);
    g.fillRect(0, 0, w, top);
    const juce::Rectangle<int> line(0, top, w, kStatusLineHeight);
    g.setColour(look.getBackgroundColour());
    g.fillRect(line);

    const RenderPassId pass = displayedPassOf(liveStatistics);
    const std::string left = statusLeftText();
    // This call refreshes memory when no render runs, so it has to come before the memory bar is
    // drawn from it. The usable amount is then worked out again below without a second query of
    // the devices.
    const StatusText right = statusRightText();
    const uint64_t usable = renderTarget.isRendering() ? memory.used + memory.available : 0;

    juce::Rectangle<int> rest = line;
    // Without a left text there is no progress bar either, and its width stays in the rest for
    // what follows.
    if (!left.empty()) {
        const int width = std::min(line.getWidth(), kProgressBarWidth);
        // The bright part is the progress of the image on show, the dark part that of the running
        // render, so the dark stretch is work the image does not contain yet.
        drawBar(g, statusBarBox(rest.getX(), top, width), juce::Colour(kStatusBarColour), float(imageStatistics.progress(pass)),
                float(liveStatistics.progress(pass)), 0.0f);
        rest.removeFromLeft(width);
    }
    // Bars on the right are cut from the rest one after the other: the out-of-core bar, when there
    // is one, takes the right edge and the memory bar sits to its left.
    if (outOfCoreUsed != 0) {
        const int width = std::min(line.getWidth(), kOutOfCoreBarWidth);
        // A limit of 0 with memory in use is a full bar.
        const float used = outOfCoreLimit != 0 ? statusFraction(double(outOfCoreUsed), double(outOfCoreLimit)) : 1.0f;
        drawBar(g, statusBarBox(rest.getRight() - width, top, width), kStatusOutOfCoreColour, used, 0.0f, 0.0f);
        rest.removeFromRight(width);
    }
    {
        const int width = std::min(line.getWidth(), kMemoryBarWidth);
        const bool known = usable != 0;
        // With a total of 24, 6 used and 12 available, 18 are usable: a quarter is filled from the
        // left and a quarter cut off at the right, which is memory the render cannot have. With
        // the usable amount unknown, only the frame is drawn.
        drawBar(g, statusBarBox(rest.getRight() - width, top, width), juce::Colour(kStatusBarColour),
                known ? statusFraction(double(memory.used), double(memory.total)) : 0.0f, 0.0f,
                known ? statusFraction(double(memory.total) - double(usable), double(memory.total)) : 0.0f);
        rest.removeFromRight(width);
    }

    g.setFont(look.getScaledFont(0.83f));
    // The two texts meet at the middle of the pane, not of the space between the bars. In a pane
    // 1000 wide with bars of 108 on both sides, each text gets 392. When the bars reach past the
    // middle, the widths are held at 0.
    const int rx = rest.getX(), half = w / 2;
    g.setColour(look.getTextColour());
    g.drawText(juce::String::fromUTF8(left.c_str()), std::min(rx, half), top, std::max(half - rx, 0),
               kStatusLineHeight, juce::Justification::centredLeft, true);
    g.setColour(right.tone == StatusTone::ERROR     ? kStatusErrorColour
                : right.tone == StatusTone::WARNING ? kStatusWarningColour
                                                    : look.getTextColour());
    g.drawText(juce::String::fromUTF8(right.text.c_str()), half, top, std::max(rx + rest.getWidth() - half, 0),
               kStatusLineHeight, juce::Justification::centredRight, true);
}

void RenderViewComponent::mouseDown(const juce::MouseEvent& event) {
    const int top = statusLineTop();
    // Reacts to the status line alone, its top row included and the row below its end not. A click
    // while the popup is open is ignored, so a second one does not open over it.
    if (popupOpen || event.y < top || event.y >= top + kStatusLineHeight) return;
    showMemoryPopup();
}

void RenderViewComponent::showMemoryPopup() {
    // The text is built once from the figures at this moment and does not change while the popup
    // is open.
    const uint64_t usable = refreshUsableMemory();
    juce::PopupMenu menu;
    menu.addCustomItem(1, std::make_unique<StatusMemoryPopupItem>(
                              statustext::memoryPopupText(memory, usable, outOfCoreUsed, outOfCoreLimit)));
    popupOpen = true;
    // showMenu returns only after the menu closes, and events handled meanwhile may delete the
    // pane. The safe pointer becomes null in that case, so popupOpen is not written into a
    // destroyed object.
    juce::Component::SafePointer<RenderViewComponent> alive(this);
    menu.showMenu(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition());
    if (alive != nullptr) popupOpen = false;
}

}  // namespace Veltra
