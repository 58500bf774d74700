// The column layout of a block of toggle buttons.
#include "grapheditor/ToggleGroup.h"

#include <algorithm>

namespace Veltra {

// Places toggle buttons in columns and takes its own size from the result. The buttons stay owned
// by the caller's vector, which must outlive the group since it is not copied. resized repeats the
// layout, which depends on the buttons alone and not on the group's size.
ToggleGroup::ToggleGroup(const std::vector<std::unique_ptr<juce::ToggleButton>>& toggles) : toggles(toggles) {
    for (const auto& toggle : toggles) addAndMakeVisible(*toggle);
    const juce::Point<int> size = layout();
    setSize(size.x, size.y);
}

juce::Point<int> ToggleGroup::layout() {
    // 100 toggles still make ten columns of 10; 101 make six columns of up to 20.
    const size_t perColumn = toggles.size() > 100 ? 20 : 10;
    int x = 0, y = 0, widest = 0, tallest = 0, total = 0;
    columns = toggles.empty() ? 0 : 1;
    for (size_t i = 0; i < toggles.size(); ++i) {
        if (i > 0 && i % perColumn == 0) {
            x += widest + 10;
            total += widest + 10;
            tallest = std::max(tallest, y);
            widest = 0;
            y = 0;
            ++columns;
        }
        juce::ToggleButton& toggle = *toggles[i];
        toggle.setBounds(x, y, 100, 20);
        toggle.changeWidthToFitText();
        // Long texts are cut to 100 wide, so one button cannot stretch its column further.
        toggle.setSize(std::min(toggle.getWidth(), 100), 20);
        y += 25;
        widest = std::max(widest, toggle.getWidth());
    }
    tallest = std::max(tallest, y);
    // The loop closes a column only when the next one starts, so the last is added here.
    if (!toggles.empty()) total += widest + 10;
    return {toggles.empty() ? 10 : total, toggles.empty() ? 0 : tallest};
}

void ToggleGroup::resized() { layout(); }

void ToggleGroup::setAllToggles(bool state, juce::NotificationType notification) {
    for (const auto& toggle : toggles) toggle->setToggleState(state, notification);
}

}  // namespace Veltra
