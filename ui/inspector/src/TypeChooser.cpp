// The combo box and menu of the types that can feed a pin type.
#include "inspector/TypeChooser.h"

#include "nodes/ItemRegistry.h"

namespace Veltra {

// The text is the first non-empty one of the creator's name, the info's category and, if asked
// for, "Unknown". The node type wins when both types are set, and two unknown types give an empty
// string even with the fallback on.
juce::String currentTypeText(NodeType nodeType, NodeGraphType graphType, bool unknownFallback) {
    if (nodeType == NT_UNKNOWN && graphType == GT_UNKNOWN) return {};
    const ItemRegistry& registry = ItemRegistry::instance();
    std::string text;
    const char* category = nullptr;
    if (nodeType != NT_UNKNOWN) {
        text = registry.nodeCreatorName(nodeType);
        if (const NodeInfo* info = registry.nodeInfo(nodeType)) category = info->category;
    } else {
        text = registry.graphCreatorName(graphType);
        if (const NodeGraphInfo* info = registry.graphInfo(graphType)) category = info->category;
    }
    if (text.empty() && category != nullptr) text = category;
    if (text.empty() && unknownFallback) text = "Unknown";
    return juce::String::fromUTF8(text.c_str());
}

void fillTypeComboBox(NodePinType pinType, NodeType nodeType, NodeGraphType graphType, juce::ComboBox& box) {
    const juce::String current = currentTypeText(nodeType, graphType, true);
    int selected = 0;
    for (const auto& [name, index] : ItemRegistry::instance().creatorsForPinType(pinType)) {
        const juce::String text = juce::String::fromUTF8(name.c_str());
        const int id = static_cast<int>(index) + kCreatorIdBase;
        box.addItem(text, id);
        // Types are matched by their shown text, and the first match wins. Zero can stand for
        // "none yet" because a combo box reserves id 0 for no selection.
        if (selected == 0 && text == current) selected = id;
    }
    // A current type that cannot feed this pin type still gets an entry of its own, so that the
    // box shows it and not "No node".
    if (selected == 0 && (nodeType != NT_UNKNOWN || graphType != GT_UNKNOWN)) {
        box.addItem(current, kUnlistedTypeId);
        selected = kUnlistedTypeId;
    }
    // Filling the box must not reach its listeners as if the user had chosen a type.
    if (selected != 0) box.setSelectedId(selected, juce::dontSendNotification);
    box.setTextWhenNothingSelected("No node");
    box.setEditableText(false);
}

void fillTypeMenu(NodePinType pinType, NodeType nodeType, NodeGraphType graphType, juce::PopupMenu& menu) {
    // Without the fallback an unnamed type gives an empty text, which ticks no entry.
    const juce::String current = currentTypeText(nodeType, graphType, false);
    bool ticked = false;
    for (const auto& [name, index] : ItemRegistry::instance().creatorsForPinType(pinType)) {
        const juce::String text = juce::String::fromUTF8(name.c_str());
        // Only the first entry with the current name is ticked, and it is disabled so that it
        // cannot be chosen again.
        const bool isCurrent = !ticked && current.isNotEmpty() && text == current;
        ticked = ticked || isCurrent;
        menu.addItem(static_cast<int>(index) + kCreatorMenuIdBase, text, !isCurrent, isCurrent);
    }
}

}  // namespace Veltra
