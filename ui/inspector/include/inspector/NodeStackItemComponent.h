// One row of the node inspector: a 22-pixel header (coloured tab, icon, collapse triangle, animation marker,
// labels, type combo box, small toggles) and, while expanded, the entry's preview, full editor and child rows,
// the children optionally under pin group headers. A collapsed row with a compact editor shows that editor in
// place of its header controls. Rows nest; they own their data, editors, child rows and group headers, follow
// their data's callbacks and lay themselves out top-down from a width. Message thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ProjectActions.h"
#include "foundation/RefCounter.h"

namespace Veltra {

class MiniIconButton;
class NodeItem;
class NodePin;
class NodeStackContainerComponent;
class NodeStackData;
class PinGroupHeader;

class NodeStackItemComponent : public juce::Component,
                               public juce::TooltipClient,
                               public juce::ComboBox::Listener,
                               public juce::Button::Listener,
                               public juce::Label::Listener {
public:
    static constexpr int kHeaderHeight = 22;
    // Child rows of an entry with more pins than this do not open by themselves.
    static constexpr size_t kAutoExpandPinLimit = 1000;

    NodeStackItemComponent(NodeStackContainerComponent* container, NodeStackItemComponent* parentRow,
                           NodeItem* item, NodePin* pin, int depth, int autoExpandDepth);
    ~NodeStackItemComponent() override;

    // The data's callbacks.
    void rebuildRow();
    void syncChildren(NodePin* pin);
    void refreshTexts();
    void setAnimationState(int state);
    void repaintIcon();

    void buildChildren();
    void reconcileChildren();
    void layoutRow(int width);
    void layoutHeader(int width);
    void updatePaths();
    void updatePreview();
    void collapseRecursively();
    void expandRecursively();
    // Lays out this row and every row above it with their current widths, then the container.
    void relayoutUpwards();

    // Toolkit overrides.
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void resized() override {}
    juce::String getTooltip() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void labelTextChanged(juce::Label* label) override;

    // The context menu's entries (a separator has id 0); the "Replace node" submenu is its own list.
    std::vector<MenuEntry> contextMenuEntries() const;
    bool hasReplaceNodeMenu() const;
    // The entries as the menu a right click opens.
    juce::PopupMenu contextMenu() const;
    // Carries out a context-menu result: below 200 the shared item and pin actions, from 200 a replacement.
    void performMenuResult(int result);

    // Inspection.
    NodeStackData& data() const { return *data_; }
    NodeStackItemComponent* parentRow() const { return parentRow_; }
    NodeStackContainerComponent* container() const;
    bool isStale() const { return stale_; }
    int depth() const { return depth_; }
    int autoExpandDepth() const { return autoExpandDepth_; }
    bool isExpanded() const { return expanded_; }
    bool childrenBuilt() const { return childrenBuilt_; }
    int animationState() const { return animationState_; }
    const std::vector<std::unique_ptr<NodeStackItemComponent>>& childRows() const { return childRows_; }
    juce::Label* pinLabel() const { return pinLabel_.get(); }
    juce::Label* nameLabel() const { return nameLabel_.get(); }
    juce::ComboBox* typeComboBox() const { return typeComboBox_.get(); }
    int initialTypeId() const { return initialTypeId_; }
    juce::Component* header() const { return header_.get(); }
    juce::Component* compactEditor() const { return compactEditor_.get(); }
    juce::Component* editor() const { return editor_.get(); }
    juce::Component* preview() const { return preview_.get(); }
    MiniIconButton* logScaleButton() const { return logScaleButton_.get(); }
    MiniIconButton* previewButton() const { return previewButton_.get(); }
    MiniIconButton* switchButton() const { return switchButton_.get(); }
    PinGroupHeader* groupHeader(const juce::String& group) const;
    const juce::Path& bodyPath() const { return bodyPath_; }
    const juce::Path& tabPath() const { return tabPath_; }

    // The text width measure of the labels (the label font's by default); tests put in their own.
    using TextMeasure = std::function<float(const juce::Label&, const juce::String&)>;
    static void setTextMeasure(TextMeasure measure);

private:
    void toggleExpanded();
    void showContextMenu();
    juce::Font labelFont(const juce::Label& label) const;

    NodeStackContainerComponent* container_;
    NodeStackItemComponent* parentRow_;
    bool stale_ = false;
    RefPtr<NodeStackData> data_;
    int depth_;
    int autoExpandDepth_;
    bool expanded_ = false;
    std::unique_ptr<juce::Label> pinLabel_;
    std::unique_ptr<juce::Label> nameLabel_;
    std::unique_ptr<juce::ComboBox> typeComboBox_;
    int initialTypeId_ = 0;
    juce::Path bodyPath_, tabPath_;
    std::unique_ptr<juce::Component> compactEditor_;
    std::unique_ptr<juce::Component> header_;
    std::unique_ptr<MiniIconButton> logScaleButton_, previewButton_;
    std::unique_ptr<MiniIconButton> switchButton_;
    bool previewEnabled_ = false;
    std::unique_ptr<juce::Component> preview_;
    std::vector<std::unique_ptr<NodeStackItemComponent>> childRows_;
    std::unique_ptr<juce::Component> editor_;
    bool childrenBuilt_ = false;
    std::map<juce::String, std::unique_ptr<PinGroupHeader>> groupHeaders_;
    int animationState_ = 0;
};

}  // namespace Veltra
