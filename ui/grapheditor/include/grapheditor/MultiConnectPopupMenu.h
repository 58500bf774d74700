// The popup menu that connects one dragged output to several inputs of a node at once: a toggle per input that
// accepts it, with a dashed, faded preview connector each, the buttons All, None and Empty, and Connect or
// Cancel. It holds a toolkit popup menu rather than deriving from one.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ConnectorComponent;
class NodeGraphEditorPanel;
class NodeItem;
class NodeItemComponent;
class NodePin;
class PinComponent;
class ToggleGroup;

class MultiConnectPopupMenu : public juce::Button::Listener {
public:
    static constexpr int kContentItemId = 1000;

    struct Entry {
        ConnectorComponent* preview;
        PinComponent* target;
        NodeItem* source;
        bool ticked;
    };

    MultiConnectPopupMenu(NodeGraphEditorPanel& panel, PinComponent& dragged, NodeItemComponent& target);
    ~MultiConnectPopupMenu() override;

    // Shows the menu modally at the mouse; fills the list with the ticked (input pin, source) pairs when
    // "Connect" closed it, leaves it empty otherwise.
    void showAndCollect(std::vector<std::pair<NodePin*, NodeItem*>>& connections);

    void buttonClicked(juce::Button* button) override;

    const std::vector<Entry>& getEntries() const { return entries; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getToggles() const { return toggles; }
    juce::Component& getContent() { return *content; }
    juce::TextButton& getButton(const juce::String& text);

private:
    void toggleChanged(size_t index, bool on);

    NodeGraphEditorPanel& panel;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextButton> allButton, noneButton, emptyButton, connectButton, cancelButton;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
    std::unique_ptr<ToggleGroup> group;
    std::map<juce::Button*, size_t> toggleIndex;
    std::vector<Entry> entries;
    juce::PopupMenu menu;
    bool connect = false;
};

}  // namespace Veltra
