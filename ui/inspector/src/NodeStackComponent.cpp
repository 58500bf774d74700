// The node inspector pane: its commands, toolbar, layout, the collapse and expand of the whole stack, and the
// factory of its pane descriptor.
#include "inspector/NodeStackComponent.h"

#include "grapheditor/EditorPanes.h"

#include "inspector/NodeStackContainerComponent.h"
#include "inspector/NodeStackItemComponent.h"
#include "inspector/NodeStackViewPortComponent.h"

namespace Veltra {

namespace {

// Fills the factory slot of the inspector's pane descriptor (module 78) at static initialisation; the library
// is linked whole.
[[maybe_unused]] const bool paneFactoryInstalled = (setNodeInspectorPaneFactory(&NodeStackComponent::create), true);

}  // namespace

NodeStackComponent::NodeStackComponent(const VeltraModuleInfo& info) : WorkPaneModule(info) {
    viewport_ = std::make_unique<NodeStackViewPortComponent>();
    addAndMakeVisible(*viewport_);
}

NodeStackComponent::~NodeStackComponent() = default;

VeltraModule* NodeStackComponent::create(const VeltraModuleInfo& info) { return new NodeStackComponent(info); }

void NodeStackComponent::refresh() { viewport_->container().rebuild(); }

void NodeStackComponent::getCommandIds(juce::Array<int>& ids) {
    // Copy, Paste, Cut, Delete, Undo, Redo.
    for (int id : {13, 14, 12, 15, 16, 17}) ids.add(id);
}

void NodeStackComponent::getDefaultToolbarItemIds(juce::Array<int>& ids) {
    for (int id : {48, 59, -1, 49, -1, 50, 52, 103, 55, -1, 51, 104, 56, 58, 57, -1, 53, 54}) ids.add(id);
}

void NodeStackComponent::resized() { viewport_->setBounds(4, 0, getWidth() - 4, getHeight()); }

void NodeStackComponent::collapseAll() {
    if (NodeStackItemComponent* root = viewport_->container().rootRow()) root->collapseRecursively();
}

void NodeStackComponent::expandAll() {
    if (NodeStackItemComponent* root = viewport_->container().rootRow()) root->expandRecursively();
}

}  // namespace Veltra
