// The multi-connect popup: candidates with their preview connectors, the selection buttons and the result.
#include "grapheditor/MultiConnectPopupMenu.h"

#include <algorithm>

#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/NodeGraphEditorPanel.h"
#include "grapheditor/NodeItemComponent.h"
#include "grapheditor/PinComponent.h"
#include "grapheditor/ToggleGroup.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

namespace {

// Offers one tick box for each input pin of the target that accepts the dragged pin's item, with a
// preview connector for each ticked one. Entries and toggles share their index, and toggleIndex
// leads from a clicked toggle back to it. The All, None and Empty buttons act by switching
// toggles, whose notifications bring ticks, highlights and previews into step. showAndCollect()
// runs the menu and returns the ticked pairs only when it was closed with Connect. The destructor
// takes the previews and highlights off the panel again.
std::unique_ptr<juce::TextButton> makeButton(const char* text, const char* tooltip) {
    auto button = std::make_unique<juce::TextButton>(text);
    button->setTooltip(tooltip);
    return button;
}

// The content is a custom item that stays open when clicked.
class ContentItem : public juce::PopupMenu::CustomComponent {
public:
    ContentItem(juce::Component& content) : juce::PopupMenu::CustomComponent(false), content(content) {
        addAndMakeVisible(content);
    }
    // The content belongs to the popup object, so it is only detached here and not deleted.
    ~ContentItem() override { removeChildComponent(&content); }
    void getIdealSize(int& width, int& height) override {
        width = content.getWidth();
        height = content.getHeight();
    }
    void resized() override { content.setTopLeftPosition(0, 0); }

private:
    juce::Component& content;
};

}  // namespace

MultiConnectPopupMenu::MultiConnectPopupMenu(NodeGraphEditorPanel& panel, PinComponent& dragged,
                                             NodeItemComponent& target)
    : panel(panel) {
    NodeItem* source = dragged.getItem();
    for (const auto& input : target.getInputPins()) {
        NodePin* pin = input->getPin();
        if (pin == nullptr || source == nullptr || !pin->canConnectTo(source, true)) continue;
        // Owned through entries until the destructor deletes it. The panel's set merely lists the
        // previews to show.
        auto* preview = new ConnectorComponent(panel, juce::Colour(pin->info().colour));
        preview->setStart(dragged.getPosition());
        preview->setEnd(input->getPosition());
        preview->setStyle(true, true);
        input->setHighlighted(true);
        panel.getPreviewConnectors().insert(preview);
        // The entry starts ticked, matching the preview just inserted, the highlight and the
        // toggle state set below.
        entries.push_back({preview, input.get(), source, true});
    }
    panel.repaint();

    for (size_t i = 0; i < entries.size(); ++i) {
        auto toggle = std::make_unique<juce::ToggleButton>(entries[i].target->getName());
        // Set before the listener is added and without notification, since the entry is already in
        // the ticked state.
        toggle->setToggleState(true, juce::dontSendNotification);
        toggle->addListener(this);
        // Holds only while entries and toggles keep the same order and neither list is changed.
        toggleIndex[toggle.get()] = i;
        toggles.push_back(std::move(toggle));
    }
    content = std::make_unique<juce::Component>();
    group = std::make_unique<ToggleGroup>(toggles);
    group->setTopLeftPosition(0, 0);
    content->addAndMakeVisible(*group);
    // The height of the toggle group is the top of the label and selection button row. The lower
    // button row starts 26 below it.
    const int G = group->getHeight();

    label = std::make_unique<juce::Label>(juce::String(), "Select: ");
    label->setBorderSize({});
    const int labelWidth = juce::roundToInt(std::ceil(label->getFont().getStringWidthFloat(label->getText())));
    label->setBounds(0, G, labelWidth, 18);
    content->addAndMakeVisible(*label);
    allButton = makeButton("All", "Select all input pins");
    noneButton = makeButton("None", "Clear selection");
    emptyButton = makeButton("Empty", "Select all input pins without a connected node");
    connectButton = makeButton("Connect", "Make connections");
    cancelButton = makeButton("Cancel", "Close without making connections");
    int x = labelWidth;
    for (juce::TextButton* button : {allButton.get(), noneButton.get(), emptyButton.get()}) {
        button->changeWidthToFitText(18);
        button->setTopLeftPosition(x, G);
        x = button->getRight() + 8;
    }
    const int W = std::max(group->getWidth(), emptyButton->getRight());
    // Leaves a gap of 8 in the middle and limits each button to 120. With W = 200 both are 96
    // wide, at 0 and 104; with W = 300 both are 120 wide, at 26 and 154.
    const int h = std::min((W - 8) / 2, 120);
    connectButton->setBounds(W / 2 - 4 - h, G + 26, h, 20);
    cancelButton->setBounds(W / 2 + 4, G + 26, h, 20);
    for (juce::TextButton* button :
         {allButton.get(), noneButton.get(), emptyButton.get(), connectButton.get(), cancelButton.get()}) {
        button->addListener(this);
        content->addAndMakeVisible(*button);
    }
    // The 46 is the lower row's offset of 26 plus its height of 20.
    content->setSize(W, G + 46);

    menu.addSectionHeader("Multi connect");
    juce::PopupMenu::Item item;
    item.itemID = kContentItemId;
    // The menu item holds this by reference count, so it is not deleted by hand.
    item.customComponent = new ContentItem(*content);
    menu.addItem(std::move(item));
}

MultiConnectPopupMenu::~MultiConnectPopupMenu() {
    // The menu goes first because its content item still refers to content when it is destroyed.
    menu = juce::PopupMenu();
    group.reset();
    toggles.clear();
    for (size_t i = entries.size(); i-- > 0;) {
        entries[i].target->setHighlighted(false);
        // Taken out of the panel's set before it is deleted, so the panel is not left with a
        // dangling pointer. For an unticked entry the erase does nothing.
        panel.getPreviewConnectors().erase(entries[i].preview);
        delete entries[i].preview;
    }
    entries.clear();
    allButton.reset();
    noneButton.reset();
    emptyButton.reset();
    connectButton.reset();
    cancelButton.reset();
    label.reset();
    content.reset();
    panel.repaint();
}

juce::TextButton& MultiConnectPopupMenu::getButton(const juce::String& text) {
    for (juce::TextButton* button :
         {allButton.get(), noneButton.get(), emptyButton.get(), connectButton.get(), cancelButton.get()})
        if (button->getButtonText() == text) return *button;
    // A text that matches no button gives the Cancel button.
    return *cancelButton;
}

void MultiConnectPopupMenu::showAndCollect(std::vector<std::pair<NodePin*, NodeItem*>>& connections) {
    connections.clear();
    // Cleared on each showing, so closing the menu by a click elsewhere counts as cancelling.
    connect = false;
    // Blocks until the menu closes; the toggles and buttons are handled in buttonClicked()
    // meanwhile.
    menu.showMenu(juce::PopupMenu::Options());
    if (!connect) return;
    for (const Entry& entry : entries)
        if (entry.ticked && entry.target->getPin() != nullptr) connections.emplace_back(entry.target->getPin(), entry.source);
}

void MultiConnectPopupMenu::toggleChanged(size_t index, bool on) {
    Entry& entry = entries[index];
    // Stops a repeated state, such as All on a pin already ticked, from touching the preview or
    // repainting.
    if (entry.ticked == on) return;
    entry.ticked = on;
    entry.target->setHighlighted(on);
    if (on) {
        panel.getPreviewConnectors().insert(entry.preview);
        entry.target->repaint();
        entry.preview->repaint();
    } else {
        panel.getPreviewConnectors().erase(entry.preview);
        panel.repaint();
    }
}

void MultiConnectPopupMenu::buttonClicked(juce::Button* button) {
    if (const auto found = toggleIndex.find(button); found != toggleIndex.end()) {
        toggleChanged(found->second, button->getToggleState());
    } else if (button == allButton.get()) {
        group->setAllToggles(true, juce::sendNotificationSync);
    } else if (button == noneButton.get()) {
        group->setAllToggles(false, juce::sendNotificationSync);
    } else if (button == emptyButton.get()) {
        for (size_t i = 0; i < toggles.size(); ++i) {
            NodePin* pin = entries[i].target->getPin();
            // Empty means neither a connected source nor an item owned by the pin. Pins that are
            // not empty are unticked by the same pass.
            const bool empty = pin != nullptr && pin->source() == nullptr && pin->ownedItem() == nullptr;
            // The synchronous notification calls buttonClicked() for this toggle, which updates
            // its entry through toggleChanged().
            toggles[i]->setToggleState(empty, juce::sendNotificationSync);
        }
    } else if (button == connectButton.get()) {
        // Set before the menu is dismissed, because showAndCollect() reads it once showMenu()
        // returns.
        connect = true;
        juce::PopupMenu::dismissAllActiveMenus();
    } else if (button == cancelButton.get()) {
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

}  // namespace Veltra
