// A combo box whose pop-up is a menu the caller built, submenus included; its own item list holds every entry of
// that menu so that the choice shows as the box's text. The menu is not owned and must outlive the box.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class MultiComboBox : public juce::ComboBox {
public:
    MultiComboBox(const juce::String& name, juce::PopupMenu* menu);
    // The editors' way of making one.
    static std::unique_ptr<MultiComboBox> create(const juce::String& name, juce::PopupMenu* menu);

    // Shows the caller's menu as built (the current item is not ticked); a choice selects the item of its id.
    void showPopup() override;

private:
    juce::PopupMenu* menu_;
};

}  // namespace Veltra
