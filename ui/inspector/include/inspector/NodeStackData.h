// The data behind one row of the node inspector: a counted mirror of one graph, node or empty pin that says
// what the row shows (texts, icon, colour, tooltip, animation marker), which child entries it has, which editors
// and type chooser it gets and what a type choice does to the scene. It observes the scene and calls its row
// back when the row must retext, repaint, re-synchronise its children or rebuild itself. It never lays out or
// paints anything. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "nodes/ChangeManager.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class NodeItem;
class NodePin;
class NodeStackItemComponent;

// The icon id that stands for "no icon".
inline constexpr int kNoIconId = 26;

class NodeStackData : public RefCounter, public MessageThreadNodeItemObserver {
public:
    // Stops every observation of the data.
    ~NodeStackData() override;
    NodeStackData(const NodeStackData&) = delete;
    NodeStackData& operator=(const NodeStackData&) = delete;

    // The scene's notifications, delivered on the message thread.
    virtual void onItemEvent(const ChangeEvent& event) = 0;
    virtual juce::String tooltip() const = 0;
    virtual std::unique_ptr<juce::ComboBox> createTypeComboBox() const = 0;
    virtual juce::PopupMenu createTypeMenu() const = 0;
    // One undo transaction; true when the scene changed.
    virtual bool applyTypeChoice(int id) = 0;
    virtual std::unique_ptr<juce::Component> createEditor() { return nullptr; }
    virtual std::unique_ptr<juce::Component> createCompactEditor() { return nullptr; }
    virtual std::unique_ptr<MiniIconButton> createSwitchButton() const { return nullptr; }
    virtual void toggleInputsOutputs() {}
    virtual juce::String switchButtonText() const { return {}; }
    virtual std::vector<NodePin*> childPins() const { return {}; }
    virtual bool isCollapsible() const { return true; }
    virtual bool hasPreview() const { return false; }
    virtual void rename(const juce::String& name) = 0;
    virtual void updateTexts() = 0;
    virtual NodeItem* item() const = 0;
    virtual NodePin* pin() const = 0;

    NodeStackItemComponent* row() const { return row_; }
    int depth() const { return depth_; }
    const juce::String& name() const { return name_; }
    const juce::String& label() const { return label_; }
    const juce::String& groupName() const { return groupName_; }
    int iconId() const { return iconId_; }
    bool isOwnedInput() const { return ownedInput_; }
    juce::Colour colour() const { return colour_; }

    // 2: an animated attribute holds a value other than its animated one; 1: some attribute is animated; 0.
    int animationState() const;
    juce::String animationTooltipPrefix() const;

    // The row goes: the data hears of the scene no more, even while a caller still holds it.
    void detachRow();

    // Keeps the data alive while its handler runs: the handler may delete the row that holds it.
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

protected:
    friend RefPtr<NodeStackData> createNodeStackData(NodeStackItemComponent*, NodePin*, NodeItem*, int);
    NodeStackData(NodeStackItemComponent* row, int depth);

    void observe(NodeItem* item, uint32_t mask);
    // The row's callbacks; nothing while the data has no row.
    void rebuildRow();
    // For a change of the pin's connection: the row is rebuilt unless it already shows what feeds the pin now
    // (a reconnect that replaced an owned input rebuilt it when that input went).
    void rebuildRowForConnection();
    void syncChildren(NodePin* pin);
    void refreshTexts();
    void showAnimationState(int state);
    void repaintIcon();

    NodeStackItemComponent* row_;
    // What fed the pin when the data was made (see pinInput); only compared, never followed.
    const NodeItem* shownInput_ = nullptr;
    int depth_;
    juce::String name_;
    juce::String label_;
    juce::String groupName_;
    int iconId_ = kNoIconId;
    bool ownedInput_ = false;
    juce::Colour colour_;
};

// The data of an entry: decided from the pin alone when there is one, else from the item. Counted once, for
// the row.
RefPtr<NodeStackData> createNodeStackData(NodeStackItemComponent* row, NodePin* pin, NodeItem* item, int depth);

// What feeds the pin (the owned node, the connected node, or the output linker of an owned graph); null when
// nothing does.
NodeItem* pinInput(const NodePin* pin);

}  // namespace Veltra
