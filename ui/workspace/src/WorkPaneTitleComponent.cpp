// The work pane's title bar: its drawing and the square drag handle at its left end.
#include "workspace/WorkPaneTitleComponent.h"

#include <algorithm>
#include <cmath>

#include "widgets/AppLookAndFeel.h"
#include "workspace/WorkPaneManipulator.h"

namespace Veltra {

// Draws a pane's title, with optional extra text in brackets, to the right of a square drag
// handle. Handle and text both take their spacing from margin(), so they stay aligned when the
// bar's height or the title font changes.
WorkPaneTitleComponent::WorkPaneTitleComponent(WorkPaneComponent& pane, const juce::String& title)
    : title_(title), manipulator_(std::make_unique<WorkPaneManipulator>(pane)) {
    addAndMakeVisible(*manipulator_);
    resized();
}

WorkPaneTitleComponent::~WorkPaneTitleComponent() = default;

void WorkPaneTitleComponent::setInfo(const juce::String& info) {
    info_ = info;
    repaint();
}

juce::String WorkPaneTitleComponent::displayText() const {
    return info_.isEmpty() ? title_ : title_ + " [" + info_ + "]";
}

// Half the height the title font leaves free, rounded down: a bar of 24 with a font of 15 gives 4.
int WorkPaneTitleComponent::margin() const {
    const float fontHeight = getAppLookAndFeel().getTitleFont().getHeight();
    return static_cast<int>(std::floor((static_cast<float>(getHeight()) - fontHeight) * 0.5f));
}

void WorkPaneTitleComponent::paint(juce::Graphics& g) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    g.fillAll(lookAndFeel.getDialogBackgroundColour());
    g.setFont(lookAndFeel.getTitleFont());
    g.setColour(lookAndFeel.getTextColour());
    // The handle starts at margin + 1, and the same gap follows it: a width of 14 and a margin of
    // 4 put the text at 24.
    const int left = manipulator_->getWidth() + 2 * margin() + 2;
    g.drawText(displayText(), juce::Rectangle<int>(left, 0, std::max(0, getWidth() - left), getHeight()),
               juce::Justification::centredLeft, true);
}

void WorkPaneTitleComponent::resized() {
    const int side = std::min(getHeight(), getWidth());
    const int inset = margin() + 1;
    // A height of 24 with an inset of 5 leaves a handle of 14; a bar too small for both insets
    // gets an empty one.
    const int inner = std::max(0, side - 2 * inset);
    manipulator_->setBounds(inset, inset, inner, inner);
}

}  // namespace Veltra
