// The main window's status bar: a row of items placed from the left or the right, 15 pixels apart with a
// separator line between, and a message label in the space left that clears itself after its time. Items
// that are components are placed as they are; a headless progress item gets a view the bar makes and owns.
// While it lives the bar is the application's status bar (AppServices::statusBar). Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "services/StatusBar.h"
#include "widgets/ProgressBarItemView.h"

namespace Veltra {

class StatusBarView : public juce::Component, public juce::Timer, public StatusBarComponent {
public:
    static constexpr int kHeight = 20;
    static constexpr int kItemGap = 15;

    StatusBarView();
    ~StatusBarView() override;

    void addItem(StatusBarItem* item, uint8_t placement) override;
    void removeItem(StatusBarItem* item) override;
    bool containsItem(const StatusBarItem* item) const;
    void showMessage(const std::string& text, int milliseconds) override;

    juce::Label& messageLabel() { return message; }
    // The component shown for the item (itself, or the view made for it); null when not in the bar.
    juce::Component* componentFor(const StatusBarItem* item) const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void childBoundsChanged(juce::Component* child) override;
    void timerCallback() override;

private:
    struct Entry {
        StatusBarItem* item;
        juce::Component* component;  // null for an item with nothing to show
        std::unique_ptr<ProgressBarItemView> ownedView;
        uint8_t placement;  // 1: from the left, 0: from the right
    };

    void progressItemGone(ProgressBarItem& item);

    std::vector<Entry> items;
    juce::Label message{"status", {}};
    // When the shown message clears, on the millisecond counter: the toolkit's timer counts a restarted
    // timer from its own last pass, so it may call back before the message's time is up.
    double messageDeadlineMs = 0.0;
    bool layingOut = false;
};

}  // namespace Veltra
