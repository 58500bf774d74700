// One row of the scene outliner's tree: its text and icon, painted as the look-and-feel's list rows, and the
// observer through which the row follows the items it shows. The two kinds of rows (NodeItemTreeItem,
// NodeGraphTreeItem) decide what the row lists and how it reacts to changes.
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"

namespace Veltra {

class SceneOutlinerComponent;

class TreeViewSceneItem : public juce::TreeViewItem, public MessageThreadNodeItemObserver {
public:
    TreeViewSceneItem(SceneOutlinerComponent& owner, const juce::Image* icon);
    ~TreeViewSceneItem() override = default;

    // The selection background, the icon at (2, 2) in 16 x 16 (only scaled down) and the text from x 24.
    void paintItem(juce::Graphics& g, int width, int height) override;
    // The text's width in the look-and-feel's font plus 26.
    int getItemWidth() const override;
    virtual const juce::Image* getIcon() const { return icon; }

    const std::string& getText() const { return text; }
    SceneOutlinerComponent& getOutliner() const { return outliner; }

protected:
    SceneOutlinerComponent& outliner;
    std::string text;
    const juce::Image* icon;
};

}  // namespace Veltra
