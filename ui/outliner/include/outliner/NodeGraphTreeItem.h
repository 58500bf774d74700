// A row of the scene outliner that lists the items of a graph: the root row of the tree and the
// "Node Graph Contents" row under an inspectable graph. It observes the graph for new items and inserts their
// rows in name order.
#pragma once

#include "outliner/TreeViewSceneItem.h"

namespace Veltra {

class NodeGraph;

class NodeGraphTreeItem : public TreeViewSceneItem {
public:
    NodeGraphTreeItem(SceneOutlinerComponent& owner, NodeGraph* graph, const std::string& text,
                      const juce::Image* icon);
    ~NodeGraphTreeItem() override;

    NodeGraph* getGraph() const { return graph; }

    bool mightContainSubItems() override;
    void itemOpennessChanged(bool isNowOpen) override;
    // A popup click offers "Open in Graph Editor"; a plain click only selects the row.
    void itemClicked(const juce::MouseEvent& event) override;
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    NodeGraph* graph;
};

}  // namespace Veltra
