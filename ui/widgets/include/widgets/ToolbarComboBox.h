// A toolbar button showing the icon of its current choice; a click opens the list of choices as a pop-up menu,
// and a choice tells the listeners, from the last added to the first. The choices are fixed at construction.
#pragma once

#include <vector>

#include "widgets/MyToolbarButton.h"
#include "widgets/ToolbarComboBoxItem.h"
#include "widgets/ToolbarComboBoxListener.h"

namespace Veltra {

class ToolbarComboBox : public MyToolbarButton {
public:
    // The images come from the application's icon set. When no item has the selected id, the button shows no
    // image and the first item counts as selected until a choice is made.
    ToolbarComboBox(const juce::String& label, int toolbarItemId, std::vector<ToolbarComboBoxItem> items,
                    int selectedId);
    // The render view's way of making one; the toolbar that takes the item owns it.
    static ToolbarComboBox* create(const juce::String& label, int toolbarItemId,
                                   std::vector<ToolbarComboBoxItem> items, int selectedId);

    // Adds a listener (not owned) once.
    void addListener(ToolbarComboBoxListener* listener);
    void removeListener(ToolbarComboBoxListener* listener);
    // The id of the item at the selected index; 0 without items.
    int getSelectedItemId() const;
    // Selects the first item with the id; an unknown id or an empty list changes nothing.
    void selectItemById(int id, bool notify);
    // Shows the item of the id without telling the listeners; an id of no item shows no image (no entry
    // selected).
    void showSelection(int id);
    // Whether the button shows the image of a selected item.
    bool showsSelection() const { return selectionShown_; }

    const std::vector<ToolbarComboBoxItem>& items() const { return items_; }
    int selectedIndex() const { return selectedIndex_; }
    bool isMenuOpen() const { return menuOpen_; }

    void clicked(const juce::ModifierKeys& modifiers) override;
    void paintButtonArea(juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;

    static constexpr juce::uint32 kTriangleColour = 0xfff0f0f0;
    static constexpr juce::uint32 kDisabledTriangleColour = 0x50f0f0f0;

private:
    void menuClosed(int result);
    void selectIndex(int index, bool notify);

    std::vector<ToolbarComboBoxListener*> listeners_;
    std::vector<ToolbarComboBoxItem> items_;
    std::vector<juce::Image> images_;
    juce::PopupMenu menu_;
    int selectedIndex_ = 0;
    bool menuOpen_ = false;
    bool selectionShown_ = false;
};

}  // namespace Veltra
