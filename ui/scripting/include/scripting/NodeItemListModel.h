// The rows of the node item browser's list: a "Nodes" heading with the browsable node types, then a
// "Nodegraphs" heading with the graph types, each by its NT_ or GT_ name in byte order, with maps between rows
// and types.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItemBrowser;

class NodeItemListModel : public juce::ListBoxModel {
public:
    enum RowKind { kindHeading = 0, kindType = 5 };

    struct Row {
        std::string name;
        std::string tooltip;  // the type's category path
        int kind;
    };

    // Builds the rows once from the item registry; the local preferences node type is listed although it is
    // internal.
    explicit NodeItemListModel(NodeItemBrowser& owner);

    const std::vector<Row>& rows() const { return rows_; }
    // The row of a listed type; 0 (the "Nodes" heading) for a type that is not listed.
    int rowOfNodeType(NodeType type) const;
    int rowOfGraphType(NodeGraphType type) const;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::String getTooltipForRow(int row) override;

private:
    NodeItemBrowser& owner_;
    std::vector<Row> rows_;
    std::map<int, NodeType> nodeTypeByRow_;
    std::map<NodeType, int> rowByNodeType_;
    std::map<int, NodeGraphType> graphTypeByRow_;
    std::map<NodeGraphType, int> rowByGraphType_;
};

}  // namespace Veltra
