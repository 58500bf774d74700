// One box of the render pass status row: the pass's short name coloured by its progress, the pass's name and
// samples per pixel as tooltip, highlighted while the pass is the one shown; a click shows its pass.
#pragma once

#include <cstdint>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "render/RenderTypes.h"

namespace Veltra {

class RenderPassesStatusComponent;

class PassStatus : public juce::Component, public juce::TooltipClient {
public:
    enum State : int32_t { NOT_STARTED = 0, IN_PROGRESS = 1, FINISHED = 2 };

    PassStatus(RenderPassesStatusComponent& owner, RenderPassId id);

    // Stores the numbers and derives the state and the tooltip; repaints when the state changed.
    void setSamples(uint32_t samples, uint32_t maximum);
    // Repaints when the flag changed; with notify the pass becomes the one shown.
    void setSelected(bool selected, bool notify);

    RenderPassId passId() const { return id_; }
    bool isSelected() const { return selected_; }
    State state() const { return state_; }
    const std::string& shortName() const { return shortName_; }
    // The colour the short name is drawn in for the current state.
    juce::Colour textColour() const;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    juce::String getTooltip() override { return tooltip_; }

private:
    RenderPassesStatusComponent& owner_;
    RenderPassId id_;
    std::string name_;
    juce::String tooltip_;
    std::string shortName_;
    bool selected_ = false;
    bool hovered_ = false;
    uint32_t samples_ = 0;
    uint32_t maximum_ = 0;
    State state_ = NOT_STARTED;
};

}  // namespace Veltra
