// The collapsible header of a group of pins inside an inspector row. Its state is remembered on the node.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class NodeStackItemComponent;

class PinGroupHeader : public juce::Component {
public:
    static constexpr int kHeight = 22;

    // Open unless the owner row's node remembers the group closed.
    PinGroupHeader(NodeStackItemComponent& ownerRow, const juce::String& groupName);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    const juce::String& groupName() const { return groupName_; }
    bool expanded = true;
    bool hover = false;

private:
    NodeStackItemComponent& ownerRow_;
    juce::String groupName_;
};

}  // namespace Veltra
