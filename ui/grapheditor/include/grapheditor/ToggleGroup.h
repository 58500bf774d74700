// A block of toggle buttons (owned by its creator) laid out in columns of 10, or of 20 beyond 100 toggles.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ToggleGroup : public juce::Component {
public:
    explicit ToggleGroup(const std::vector<std::unique_ptr<juce::ToggleButton>>& toggles);

    void resized() override;
    void setAllToggles(bool state, juce::NotificationType notification);
    int getColumnCount() const { return columns; }

private:
    // Places the toggles and returns the group's size.
    juce::Point<int> layout();

    const std::vector<std::unique_ptr<juce::ToggleButton>>& toggles;
    int columns = 0;
};

}  // namespace Veltra
