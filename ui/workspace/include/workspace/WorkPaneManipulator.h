// The drag handle of a work pane's title bar: a drag of 10 pixels or more starts a docking drag of the pane, a
// popup click or an unmoved click opens the pane action menu. Without a workspace it does nothing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class WorkPaneComponent;

class WorkPaneManipulator : public juce::Component, public juce::TooltipClient {
public:
    // The description that marks a pane drag for the drop targets.
    static constexpr const char* kDragDescription = "workPaneDragAndDropEvent";
    static constexpr int kDragThreshold = 10;

    explicit WorkPaneManipulator(WorkPaneComponent& pane);
    ~WorkPaneManipulator() override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    juce::String getTooltip() override;

    // Fills the pane's action menu from the workspace and shows it at the handle; the choice goes to the
    // workspace while the pane still exists.
    void showPaneMenu();

    bool mouseOver = false;

private:
    WorkPaneComponent& pane_;
};

}  // namespace Veltra
