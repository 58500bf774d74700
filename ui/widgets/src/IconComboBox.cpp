// The icon combo box: its items and selection, the popup menu, the asynchronous notification and painting.
#include "widgets/IconComboBox.h"

#include <algorithm>

namespace Veltra {

IconComboBox::IconComboBox(const juce::String& name) : juce::Component(name) {}

IconComboBox::~IconComboBox() { cancelPendingUpdate(); }

void IconComboBox::addItem(const juce::Image& icon, const juce::String& text, int id, bool enabled) {
    if (id == 0) return;
    items_.push_back({icon, text, id, enabled});
    if (icon.isValid()) {
        largestIconWidth_ = std::max(largestIconWidth_, icon.getWidth());
        largestIconHeight_ = std::max(largestIconHeight_, icon.getHeight());
    }
}

int IconComboBox::indexOf(int id) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) return static_cast<int>(i);
    return -1;
}

void IconComboBox::setItemEnabled(int id, bool enabled) {
    const int index = indexOf(id);
    if (index >= 0) items_[static_cast<size_t>(index)].enabled = enabled;
}

int IconComboBox::getSelectedId() const {
    return selectedIndex_ >= 0 ? items_[static_cast<size_t>(selectedIndex_)].id : 0;
}

void IconComboBox::setSelectedId(int id, juce::NotificationType notification) {
    const int index = indexOf(id);
    if (index < 0 || index == selectedIndex_) return;
    selectedIndex_ = index;
    repaint();
    if (notification == juce::dontSendNotification) return;
    triggerAsyncUpdate();
    if (notification == juce::sendNotificationSync) handleUpdateNowIfNeeded();
}

void IconComboBox::getIdealSize(int& width, int& height) const {
    width = largestIconWidth_ + 8;
    height = largestIconHeight_ + 8;
}

void IconComboBox::addListener(Listener* listener) {
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void IconComboBox::removeListener(Listener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void IconComboBox::mouseDown(const juce::MouseEvent&) {
    if (isEnabled()) showPopup();
}

void IconComboBox::showPopup() {
    if (popupShowing_ || items_.empty()) return;
    juce::PopupMenu menu;
    const int selected = getSelectedId();
    for (const Item& item : items_) {
        juce::PopupMenu::Item entry(item.text);
        entry.setID(item.id).setEnabled(item.enabled).setTicked(item.id == selected);
        if (item.icon.isValid()) entry.setImage(std::make_unique<juce::DrawableImage>(item.icon));
        menu.addItem(std::move(entry));
    }
    popupShowing_ = true;
    juce::Component::SafePointer<IconComboBox> alive(this);
    const int chosen = menu.showMenu(juce::PopupMenu::Options().withTargetComponent(this).withItemThatMustBeVisible(
        selected));
    if (alive == nullptr) return;
    popupShowing_ = false;
    if (chosen != 0) choose(chosen);
}

void IconComboBox::choose(int id) {
    const int index = indexOf(id);
    if (index < 0 || index == selectedIndex_) return;
    selectedIndex_ = index;
    repaint();
    triggerAsyncUpdate();
}

void IconComboBox::handleAsyncUpdate() {
    const std::vector<Listener*> listeners = listeners_;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        // A listener removed by an earlier one is not called.
        if (std::find(listeners_.begin(), listeners_.end(), *it) != listeners_.end()) (*it)->iconComboBoxChanged(*this);
    }
}

void IconComboBox::paint(juce::Graphics& g) {
    const bool enabled = isEnabled();
    if (!enabled) g.beginTransparencyLayer(0.3f);
    if (selectedIndex_ >= 0) {
        const juce::Image& icon = items_[static_cast<size_t>(selectedIndex_)].icon;
        if (icon.isValid())
            g.drawImageAt(icon, static_cast<int>((getWidth() - icon.getWidth()) * 0.5),
                          static_cast<int>((getHeight() - icon.getHeight()) * 0.5));
    }
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Path triangle;
    triangle.addTriangle(w - 5.0f, h - 4.0f, w, h - 4.0f, w - 2.5f, h);
    g.setColour(juce::Colour(enabled ? 0xfff0f0f0 : 0x50f0f0f0));
    g.fillPath(triangle);
    if (!enabled) g.endTransparencyLayer();
}

}  // namespace Veltra
