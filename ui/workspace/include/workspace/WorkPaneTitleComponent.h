// The title bar of a work pane: the drag handle at its left end and the module's name, with the pane's info in
// square brackets after it, shortened with an ellipsis when too long.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class WorkPaneComponent;
class WorkPaneManipulator;

class WorkPaneTitleComponent : public juce::Component {
public:
    WorkPaneTitleComponent(WorkPaneComponent& pane, const juce::String& title);
    ~WorkPaneTitleComponent() override;

    void setInfo(const juce::String& info);
    const juce::String& title() const { return title_; }
    const juce::String& info() const { return info_; }
    // The title followed by " [info]" when the info is not empty.
    juce::String displayText() const;
    WorkPaneManipulator& manipulator() const { return *manipulator_; }
    // The margin between the bar's edges and its contents.
    int margin() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::String title_;
    juce::String info_;
    std::unique_ptr<WorkPaneManipulator> manipulator_;
};

}  // namespace Veltra
