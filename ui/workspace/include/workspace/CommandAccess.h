// What the command bodies share: the pane a command runs for (parameter 3), the project settings node of the
// current project, the writes of its settings without undo, and the status-bar message.
#pragma once

#include <any>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/Module.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class Node;
class ProjectWorkspaceComponent;

// The component of parameter 3 as the pane class; null when absent, null or of another type.
template <typename Pane>
Pane* paneOf(const CommandParameters& parameters) {
    const auto found = parameters.values.find(CommandParameters::kComponent);
    if (found == parameters.values.end()) return nullptr;
    juce::Component* const* component = std::any_cast<juce::Component*>(&found->second);
    return component != nullptr ? dynamic_cast<Pane*>(*component) : nullptr;
}

// The project settings node of the current project, or the node model's null node (logged) when there is none.
Node& projectSettingsNode();
// Writes the attribute of the project settings node (a missing one is logged and skipped), then evaluates the
// node with its dependants, without notifying the update observers; no undo.
void writeProjectSetting(AttributeId id, int32_t value);
void writeProjectSetting(AttributeId id, bool value);
void writeProjectSetting(AttributeId id, const std::string& value);
// Shows the message in the main window's status bar for the time; nothing without one.
void showStatusMessage(const std::string& text, int milliseconds);
// The main window's workspace as the workspace component; null without a window.
ProjectWorkspaceComponent* windowWorkspace();
// The main window's top-level component, for dialogs over it; null when there is none.
juce::Component* mainWindowComponent();

}  // namespace Veltra
