// A render pass box: state from the samples, tooltip, painting and the click that shows the pass.
#include "viewport/PassStatus.h"

#include <cstdio>

#include "render/passes/RenderPassTable.h"
#include "widgets/AppLookAndFeel.h"
#include "viewport/RenderPassesStatusComponent.h"

namespace Veltra {

namespace {

// Everything but IN_PROGRESS and FINISHED reads as "not started", the same fallback textColour()
// uses.
const char* stateName(PassStatus::State state) {
    switch (state) {
        case PassStatus::IN_PROGRESS: return "in progress";
        case PassStatus::FINISHED: return "finished";
        default: return "not started";
    }
}

}  // namespace

PassStatus::PassStatus(RenderPassesStatusComponent& owner, RenderPassId id)
    : owner_(owner), id_(id), name_(getRenderPassName(id)), shortName_(getRenderPassShortName(id)) {}

// Derives the state from the counts: with a maximum of 100, 0 samples is NOT_STARTED, 40 is
// IN_PROGRESS and 100 or more is FINISHED. Zero is tested first, so 0 of 0 counts as not started.
void PassStatus::setSamples(uint32_t samples, uint32_t maximum) {
    samples_ = samples;
    maximum_ = maximum;
    const State previous = state_;
    state_ = samples == 0 ? NOT_STARTED : samples < maximum ? IN_PROGRESS : FINISHED;
    char text[512];
    std::snprintf(text, sizeof(text), "%s, %u/%u s/px, %s", name_.c_str(), samples, maximum, stateName(state_));
    tooltip_ = juce::String::fromUTF8(text);
    // The tooltip is rebuilt on each call, but paint() shows only the state's colour and not the
    // numbers, so a new count within the same state needs no repaint.
    if (state_ != previous) repaint();
}

// With notify false only the look changes, so the selection can be set without a call back into
// the owner's showPass(). An unchanged value neither repaints nor notifies.
void PassStatus::setSelected(bool selected, bool notify) {
    if (selected == selected_) return;
    selected_ = selected;
    repaint();
    if (notify) owner_.showPass(*this);
}

juce::Colour PassStatus::textColour() const {
    switch (state_) {
        case IN_PROGRESS: return juce::Colours::orange;
        case FINISHED: return juce::Colours::lime;
        default: return getAppLookAndFeel().getTextColour();
    }
}

void PassStatus::mouseEnter(const juce::MouseEvent&) {
    if (hovered_) return;
    hovered_ = true;
    repaint();
}

void PassStatus::mouseExit(const juce::MouseEvent&) {
    if (!hovered_) return;
    hovered_ = false;
    repaint();
}

// The click does not touch selected_ itself: it asks the owner to show the pass, and the highlight
// changes through setSelected().
void PassStatus::mouseDown(const juce::MouseEvent&) {
    if (!selected_) owner_.showPass(*this);
}

void PassStatus::paint(juce::Graphics& g) {
    const AppLookAndFeel& lf = getAppLookAndFeel();
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<int> inner(2, 2, w - 4, h - 4);
    // Selection wins over hover; the grey frame is drawn only when neither holds.
    if (selected_) {
        g.fillAll(lf.getHighlightColour());
    } else if (hovered_) {
        g.setColour(lf.getTextColour().withAlpha(0.1f));
        g.fillRect(inner);
    } else {
        g.setColour(juce::Colour(0xff909090));
        g.drawRect(inner.toFloat(), 1.0f);
    }
    g.setFont(lf.getScaledFont(0.83f));
    g.setColour(textColour());
    g.drawText(juce::String::fromUTF8(shortName_.c_str()), juce::Rectangle<int>(2, 0, w - 4, h),
               juce::Justification::centred, true);
}

}  // namespace Veltra
