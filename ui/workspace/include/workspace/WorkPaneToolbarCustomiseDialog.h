// The modal window of the toolbar customisation, placed beside the pane's toolbar: it lets mouse events through
// to the toolbar so that items can be dragged onto, along and off it while the dialog is modal; Escape closes it
// like OK.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ToolbarCustomisePanel;
class WorkPaneComponent;

class WorkPaneToolbarCustomiseDialog : public juce::DialogWindow {
public:
    static constexpr int kGap = 10;

    WorkPaneToolbarCustomiseDialog(WorkPaneComponent& pane, juce::ToolbarItemFactory& factory, juce::Toolbar& toolbar);
    ~WorkPaneToolbarCustomiseDialog() override;

    // The top-left corner for a dialog of the size beside a toolbar with the bounds on the monitor area: to the
    // side of a vertical bar away from the nearer monitor edge, below a horizontal one unless that runs off the
    // monitor's bottom, centred along the bar and kept inside the monitor.
    static juce::Point<int> nearBarPosition(juce::Rectangle<int> monitor, juce::Rectangle<int> bar, int width,
                                            int height, bool vertical);
    // The top-left corner beside the dialog's toolbar on the monitor that holds it; positionNearBar moves there.
    juce::Point<int> nearBarTarget() const;
    void positionNearBar();

    bool canModalEventBeSentToComponent(const juce::Component* target) override;
    void closeButtonPressed() override;

    ToolbarCustomisePanel& panel() const;

private:
    juce::Toolbar& toolbar_;
};

}  // namespace Veltra
