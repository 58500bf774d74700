// The construction of the editor an entry's choice names. Each kind is built by its editor class; a kind whose
// editor this build does not have yet gives no editor, so its row shows the header and children only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "inspector/ValueEditorChoice.h"

namespace Veltra {

class NodeGraph;
class NsNodeData;

std::unique_ptr<juce::Component> createValueEditorComponent(const ValueEditorChoice& choice, NsNodeData& data);
std::unique_ptr<juce::Component> createGraphEditorComponent(const ValueEditorChoice& choice, NodeGraph& graph);
std::unique_ptr<juce::Component> createCompactEditorComponent(const CompactEditorChoice& choice, NsNodeData& data);

}  // namespace Veltra
