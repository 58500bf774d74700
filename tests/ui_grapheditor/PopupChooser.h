// Chooses an entry of the next popup menu that shows inside a modal loop: it polls every 10 ms until a modal
// component with enough entries is there, then hands the entry to the test's way of choosing it (the pointer
// moved along it, then Return). It stops polling when destroyed, so it never outlives the test's locals.
#pragma once

#include <functional>

#include "guitestsupport/GuiTest.h"

namespace grapheditortest {

class PopupChooser : private juce::Timer {
public:
    using Choose = std::function<void(juce::Component::SafePointer<juce::Component> entry)>;

    PopupChooser(int entryIndex, Choose choose) : index_(entryIndex), choose_(std::move(choose)) { startTimer(10); }
    ~PopupChooser() override { stopTimer(); }

    // The entries of the menu that was shown; -1 while none was.
    int shownEntries() const { return shown_; }
    juce::Component::SafePointer<juce::Component> menu() const { return menu_; }

private:
    void timerCallback() override {
        juce::Component* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr || modal->getNumChildComponents() <= index_) return;
        stopTimer();
        shown_ = modal->getNumChildComponents();
        menu_ = modal;
        choose_(modal->getChildComponent(index_));
        if (menu_ != nullptr && juce::Component::getCurrentlyModalComponent() == menu_.getComponent())
            juce::PopupMenu::dismissAllActiveMenus();
    }

    int index_;
    Choose choose_;
    int shown_ = -1;
    juce::Component::SafePointer<juce::Component> menu_;
};

}  // namespace grapheditortest
