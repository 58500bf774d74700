// The type chooser of an inspector entry: the combo box and the popup menu of every node and graph type that
// can feed a pin type, with the entry's current type selected.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ModelTypes.h"

namespace Veltra {

// Combo box ids: creator index + kCreatorIdBase, kUnlistedTypeId for a current type without an entry.
inline constexpr int kDisconnectId = 96;
inline constexpr int kDefaultSettingId = 97;
inline constexpr int kDeleteItemId = 98;
inline constexpr int kUnlistedTypeId = 99;
inline constexpr int kCreatorIdBase = 100;
// Menu ids: creator index + kCreatorMenuIdBase.
inline constexpr int kCreatorMenuIdBase = 200;

// The name shown for the current type (node type, else graph type): its creator name, else its category path,
// else "Unknown" when asked for a fallback; empty when both types are 0.
juce::String currentTypeText(NodeType nodeType, NodeGraphType graphType, bool unknownFallback);

void fillTypeComboBox(NodePinType pinType, NodeType nodeType, NodeGraphType graphType, juce::ComboBox& box);
void fillTypeMenu(NodePinType pinType, NodeType nodeType, NodeGraphType graphType, juce::PopupMenu& menu);

}  // namespace Veltra
