// A row of the scene outliner that shows a graph member (item set, no pin), an input pin with the item that
// feeds or is owned by it (both set), or a bare pin (pin only). It observes its item and, for a graph, the
// graph's input linkers, and keeps its text, its place among its siblings and its pin rows in step.
#pragma once

#include "outliner/TreeViewSceneItem.h"

namespace Veltra {

class NodeItem;
class NodePin;

class NodeItemTreeItem : public TreeViewSceneItem {
public:
    // Observes the item and enters the row in the outliner's indexes.
    NodeItemTreeItem(SceneOutlinerComponent& owner, NodeItem* item, NodePin* pin);
    // Leaves the indexes and ends every observation of the row.
    ~NodeItemTreeItem() override;

    NodeItem* getItem() const { return item; }
    NodePin* getPin() const { return pin; }

    bool mightContainSubItems() override;
    void itemOpennessChanged(bool isNowOpen) override;
    void itemClicked(const juce::MouseEvent& event) override;
    const juce::Image* getIcon() const override;
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

    void updateText();
    // Makes the pin rows of the row again (a closed row that was never opened stays empty).
    static void refreshPinItems(NodeItemTreeItem* row);

private:
    // Moves a graph member's row to its place in name order among its siblings.
    void moveToSortedPlace();

    NodeItem* item;
    NodePin* pin;
};

}  // namespace Veltra
