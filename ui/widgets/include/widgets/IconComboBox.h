// A choice box that shows only the selected item's icon, with a small triangle in its corner, and lists the
// icons and texts of its items in a popup menu. Listeners hear of a change asynchronously, the last added first.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class IconComboBox : public juce::Component, public juce::SettableTooltipClient, public juce::AsyncUpdater {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void iconComboBoxChanged(IconComboBox& box) = 0;
    };

    explicit IconComboBox(const juce::String& name);
    ~IconComboBox() override;

    // An id of 0 is ignored.
    void addItem(const juce::Image& icon, const juce::String& text, int id, bool enabled = true);
    void setItemEnabled(int id, bool enabled);
    // 0 when nothing is selected.
    int getSelectedId() const;
    // An unknown id, or the one selected, changes nothing.
    void setSelectedId(int id, juce::NotificationType notification = juce::sendNotificationAsync);
    void getIdealSize(int& width, int& height) const;
    int getNumItems() const { return static_cast<int>(items_.size()); }
    // Listeners stay distinct, in the order they were added.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Builds the menu of the items and shows it modally at the box; returns once it is dismissed.
    void showPopup();
    bool isPopupShowing() const { return popupShowing_; }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void handleAsyncUpdate() override;

private:
    struct Item {
        juce::Image icon;
        juce::String text;
        int id = 0;
        bool enabled = true;
    };
    int indexOf(int id) const;
    void choose(int id);

    std::vector<Item> items_;
    int selectedIndex_ = -1;
    std::vector<Listener*> listeners_;
    int largestIconWidth_ = 0;
    int largestIconHeight_ = 0;
    bool popupShowing_ = false;
};

}  // namespace Veltra
