// What the status bar shows for a headless progress item: its bar, its status text and, for a cancellable
// task, a "Cancel" button. The view follows the item as its observer; the bar that shows the item owns it.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "services/StatusBar.h"
#include "widgets/ProgressBarComponent.h"

namespace Veltra {

class ProgressBarItemView : public juce::Component, public juce::Button::Listener, public ProgressBarItem::Observer {
public:
    // itemGone runs when the item is deleted while the view shows it; it may delete the view.
    ProgressBarItemView(ProgressBarItem& item, std::function<void(ProgressBarItem&)> itemGone);
    ~ProgressBarItemView() override;

    // Text and percentage (0..100, negative: busy stripes).
    void setProgress(const juce::String& text, float percent);

    ProgressBarComponent& progressBar() { return bar; }
    juce::Label& statusLabel() { return label; }
    // Null without a Cancel action.
    juce::TextButton* cancelButton() { return cancel.get(); }
    bool showsPercentage() const { return showsPercent; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void progressItemChanged(ProgressBarItem& item) override;
    void progressItemDeleted(ProgressBarItem& item) override;

private:
    void layout();
    void followItem();

    ProgressBarItem* item;
    std::function<void(ProgressBarItem&)> itemGone;
    bool showsPercent;
    ProgressBarComponent bar;
    juce::Label label{"Status Label"};
    std::unique_ptr<juce::TextButton> cancel;
};

}  // namespace Veltra
