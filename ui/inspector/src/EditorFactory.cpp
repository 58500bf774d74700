// Editor construction by kind. The value editors, the compact editors and the graph editors come with their
// own libraries' sources; until a kind has its class it is answered with no editor.
#include "EditorFactory.h"

#include "inspector/NsNodeData.h"

namespace Veltra {

std::unique_ptr<juce::Component> createValueEditorComponent(const ValueEditorChoice& choice, NsNodeData&) {
    switch (choice.kind) {
    case ValueEditorKind::NONE:
    default:
        return nullptr;
    }
}

std::unique_ptr<juce::Component> createGraphEditorComponent(const ValueEditorChoice& choice, NodeGraph&) {
    switch (choice.kind) {
    case ValueEditorKind::NONE:
    default:
        return nullptr;
    }
}

std::unique_ptr<juce::Component> createCompactEditorComponent(const CompactEditorChoice& choice, NsNodeData&) {
    switch (choice.kind) {
    case CompactEditorKind::NONE:
    default:
        return nullptr;
    }
}

}  // namespace Veltra
