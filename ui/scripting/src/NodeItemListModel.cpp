// The node item browser's rows: built once from the item registry, sorted by type name, with the row and
// type maps the browser selects through.
#include "scripting/NodeItemListModel.h"

#include <algorithm>
#include <cstring>

#include "BrowserListRow.h"
#include "nodes/ItemRegistry.h"
#include "nodes/TypeRegistry.h"
#include "scripting/NodeItemBrowser.h"

namespace Veltra {

namespace {

// Types by their registered names compared byte by byte.
template <typename Type>
std::vector<std::pair<std::string, Type>> sortedByName(const std::vector<Type>& types,
                                                       const char* (TypeRegistry::*nameOf)(Type) const) {
    // Called once for the node types and once for the graph types; nameOf is the TypeRegistry
    // method that names the given kind.
    const TypeRegistry& names = TypeRegistry::instance();
    std::vector<std::pair<std::string, Type>> named;
    named.reserve(types.size());
    for (const Type type : types) named.emplace_back((names.*nameOf)(type), type);
    // Pairs compare by name first and by type value second, so equal names still get a fixed
    // order.
    std::sort(named.begin(), named.end());
    return named;
}

}  // namespace

// Only keeps the reference to the owner: the browser creates the model inside its own constructor
// and is not finished yet, so nothing may be called on it here.
NodeItemListModel::NodeItemListModel(NodeItemBrowser& owner) : owner_(owner) {
    const ItemRegistry& registry = ItemRegistry::instance();
    std::vector<NodeType> nodeTypes;
    registry.nodeTypes(nodeTypes);
    // Makes sure this type has a row even if the registry does not list it, without adding it
    // twice.
    if (std::find(nodeTypes.begin(), nodeTypes.end(), NT_LOCAL_APP_PREFS) == nodeTypes.end())
        nodeTypes.push_back(NT_LOCAL_APP_PREFS);
    std::vector<NodeGraphType> graphTypes;
    registry.graphTypes(graphTypes);

    // Headings get a row but no map entry, which is how the other methods tell that there is
    // nothing to describe.
    rows_.push_back({"Nodes", "", kindHeading});
    for (const auto& [name, type] : sortedByName(nodeTypes, &TypeRegistry::nodeTypeName)) {
        // Taken before the push, the size is the index the new row will have. With three node
        // types they get rows 1 to 3, the second heading row 4, and the graph types start at 5.
        // Adding or moving rows later would break the maps.
        const int row = static_cast<int>(rows_.size());
        nodeTypeByRow_[row] = type;
        rowByNodeType_[type] = row;
        rows_.push_back({name, registry.nodeCategory(type), kindType});
    }
    rows_.push_back({"Nodegraphs", "", kindHeading});
    for (const auto& [name, type] : sortedByName(graphTypes, &TypeRegistry::graphTypeName)) {
        const int row = static_cast<int>(rows_.size());
        graphTypeByRow_[row] = type;
        rowByGraphType_[type] = row;
        rows_.push_back({name, registry.graphCategory(type), kindType});
    }
}

int NodeItemListModel::rowOfNodeType(NodeType type) const {
    const auto it = rowByNodeType_.find(type);
    // An unknown type falls back to row 0, the first heading.
    return it == rowByNodeType_.end() ? 0 : it->second;
}

int NodeItemListModel::rowOfGraphType(NodeGraphType type) const {
    const auto it = rowByGraphType_.find(type);
    return it == rowByGraphType_.end() ? 0 : it->second;
}

int NodeItemListModel::getNumRows() { return static_cast<int>(rows_.size()); }

void NodeItemListModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    // A list box may ask for rows past the end, so the index is checked before use.
    if (row < 0 || row >= getNumRows()) return;
    const Row& entry = rows_[static_cast<size_t>(row)];
    paintBrowserListRow(g, entry.name, entry.kind == kindHeading, width, height, selected);
}

void NodeItemListModel::selectedRowsChanged(int lastRowSelected) {
    // The list passes -1 when nothing is selected; the last description then stays.
    if (lastRowSelected < 0) return;
    // A row is in one map at most. A heading is in neither, so selecting it leaves the text
    // unchanged.
    if (const auto node = nodeTypeByRow_.find(lastRowSelected); node != nodeTypeByRow_.end())
        owner_.describeNodeType(node->second);
    else if (const auto graph = graphTypeByRow_.find(lastRowSelected); graph != graphTypeByRow_.end())
        owner_.describeGraphType(graph->second);
}

juce::String NodeItemListModel::getTooltipForRow(int row) {
    // For type rows the tooltip is the category; for headings it is empty.
    if (row < 0 || row >= getNumRows()) return {};
    return juce::String::fromUTF8(rows_[static_cast<size_t>(row)].tooltip.c_str());
}

}  // namespace Veltra
