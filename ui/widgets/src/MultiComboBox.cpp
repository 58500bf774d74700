// The combo box over a caller's menu: its items taken from the menu and every submenu, and the pop-up.
#include "widgets/MultiComboBox.h"

namespace Veltra {

MultiComboBox::MultiComboBox(const juce::String& name, juce::PopupMenu* menu) : juce::ComboBox(name), menu_(menu) {
    if (menu_ == nullptr) return;
    for (juce::PopupMenu::MenuItemIterator it(*menu_, true); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.subMenu != nullptr || item.isSeparator || item.text.isEmpty() || item.itemID == 0) continue;
        addItem(item.text, item.itemID);
    }
}

std::unique_ptr<MultiComboBox> MultiComboBox::create(const juce::String& name, juce::PopupMenu* menu) {
    return std::make_unique<MultiComboBox>(name, menu);
}

void MultiComboBox::showPopup() {
    if (menu_ == nullptr) return;
    menu_->setLookAndFeel(&getLookAndFeel());
    if (menu_->getNumItems() == 0) menu_->addItem(1, getTextWhenNoChoicesAvailable(), false);
    juce::Component::SafePointer<MultiComboBox> alive(this);
    menu_->showMenuAsync(juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withMinimumWidth(getWidth())
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(juce::jlimit(12, 24, getHeight())),
                         [alive](int result) {
                             if (alive == nullptr) return;
                             alive->hidePopup();
                             if (result != 0) alive->setSelectedId(result, juce::sendNotificationAsync);
                         });
}

}  // namespace Veltra
