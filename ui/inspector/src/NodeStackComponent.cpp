// The node inspector pane: its commands, toolbar, layout and the collapse and expand of the whole stack.
#include "inspector/NodeStackComponent.h"

#include "inspector/NodeStackContainerComponent.h"
#include "inspector/NodeStackItemComponent.h"
#include "inspector/NodeStackViewPortComponent.h"

namespace Veltra {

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
