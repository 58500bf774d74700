// The toolbar combo box: icons from the icon set, the asynchronous choice menu and the listener calls that survive
// the box's deletion.
#include "widgets/ToolbarComboBox.h"

#include <algorithm>

#include "nodes/IconSet.h"

namespace Veltra {

namespace {

juce::Image comboItemIcon(int iconId) {
    const juce::Image* image = iconImage(iconId);
    return image != nullptr ? *image : juce::Image();
}

}  // namespace

ToolbarComboBox::ToolbarComboBox(const juce::String& label, int toolbarItemId, std::vector<ToolbarComboBoxItem> items,
                                 int selectedId)
    : MyToolbarButton(toolbarItemId, label, juce::Image(), juce::Image()), items_(std::move(items)) {
    images_.reserve(items_.size());
    for (const ToolbarComboBoxItem& item : items_) images_.push_back(comboItemIcon(item.iconId));
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id != selectedId) continue;
        selectedIndex_ = static_cast<int>(i);
        setImages(images_[i], images_[i]);
        selectionShown_ = true;
        break;
    }
}

ToolbarComboBox* ToolbarComboBox::create(const juce::String& label, int toolbarItemId,
                                         std::vector<ToolbarComboBoxItem> items, int selectedId) {
    return new ToolbarComboBox(label, toolbarItemId, std::move(items), selectedId);
}

void ToolbarComboBox::addListener(ToolbarComboBoxListener* listener) {
    if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void ToolbarComboBox::removeListener(ToolbarComboBoxListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

int ToolbarComboBox::getSelectedItemId() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(items_.size())) return 0;
    return items_[static_cast<size_t>(selectedIndex_)].id;
}

void ToolbarComboBox::selectItemById(int id, bool notify) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id != id) continue;
        selectIndex(static_cast<int>(i), notify);
        return;
    }
}

void ToolbarComboBox::showSelection(int id) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id != id) continue;
        selectIndex(static_cast<int>(i), false);
        return;
    }
    selectionShown_ = false;
    setImages(juce::Image(), juce::Image());
    repaint();
}

void ToolbarComboBox::selectIndex(int index, bool notify) {
    selectedIndex_ = index;
    selectionShown_ = true;
    const juce::Image& image = images_[static_cast<size_t>(index)];
    setImages(image, image);
    repaint();
    if (!notify) return;
    juce::Component::SafePointer<ToolbarComboBox> alive(this);
    // A copy, since a listener may remove itself or others while being told.
    const std::vector<ToolbarComboBoxListener*> listeners = listeners_;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        (*it)->comboBoxChanged(*this);
        if (alive == nullptr) return;
    }
}

void ToolbarComboBox::clicked(const juce::ModifierKeys&) {
    if (!isEnabled() || menuOpen_) return;
    menuOpen_ = true;
    setToggleState(true, juce::dontSendNotification);
    const int selectedId = getSelectedItemId();
    for (size_t i = 0; i < items_.size(); ++i)
        menu_.addItem(static_cast<int>(i) + 1, items_[i].text, true, items_[i].id == selectedId, images_[i]);
    juce::Component::SafePointer<ToolbarComboBox> alive(this);
    menu_.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withItemThatMustBeVisible(
                            selectedIndex_ + 1),
                        [alive](int result) {
                            if (alive != nullptr) alive->menuClosed(result);
                        });
}

void ToolbarComboBox::menuClosed(int result) {
    menuOpen_ = false;
    menu_.clear();
    setToggleState(false, juce::dontSendNotification);
    if (result > 0 && result <= static_cast<int>(items_.size())) selectIndex(result - 1, true);
}

void ToolbarComboBox::paintButtonArea(juce::Graphics& g, int width, int height, bool, bool) {
    paintImage(g, width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    juce::Path triangle;
    triangle.addTriangle(w - 5.0f, h - 4.0f, w, h - 4.0f, w - 2.5f, h);
    g.setColour(juce::Colour(isEnabled() ? kTriangleColour : kDisabledTriangleColour));
    g.fillPath(triangle);
}

}  // namespace Veltra
