// The panel stack facade: the application's stack of collapsible panels itself, with panels that never own
// the plug-in's components.
#include <algorithm>
#include <limits>

#include "GuiFacade.h"
#include "widgets/CollapsiblePanel.h"
#include "widgets/CollapsiblePanelStack.h"

namespace Veltra {

namespace {

// Passes facade calls straight to a CollapsiblePanelStack, with no class of its own in between.
// Adding a panel can enlarge the stack but not shrink it, and opening one checks the index first.
CollapsiblePanelStack& stackOf(const ApiCollapsiblePanelStack* facade) {
    return *apigui::implOf<CollapsiblePanelStack>(facade);
}

}  // namespace

ApiCollapsiblePanelStack::ApiCollapsiblePanelStack() = default;

ApiCollapsiblePanelStack* ApiCollapsiblePanelStack::create() {
    return apigui::facadeOf<ApiCollapsiblePanelStack>(new CollapsiblePanelStack());
}

void ApiCollapsiblePanelStack::destroy() {
    ApiCollapsiblePanelStack* self = this;
    if (self == nullptr) return;
    delete &stackOf(self);
}

void ApiCollapsiblePanelStack::addPanel(const char* title, ApiGuiComponent& component, bool /*flag*/) {
    CollapsiblePanelStack& stack = stackOf(this);
    juce::Component* content = apigui::componentOf(&component);
    // Each side grows only if the content plus 20 needs it: a 300 by 200 stack given 320 by 100
    // content becomes 340 by 200. Both sizes are worked out before the panel is added, so layout
    // done while adding cannot influence them.
    const int width = std::max(stack.getWidth(), content->getWidth() + 20);
    const int height = std::max(stack.getHeight(), content->getHeight() + 20);
    stack.addNewPanel(apigui::fromBytes(title), content, true, false);
    stack.setSize(width, height);
}

void ApiCollapsiblePanelStack::setOpen(uint32_t index, bool open) {
    CollapsiblePanelStack& stack = stackOf(this);
    // Without this test a large index such as 4294967295 would turn into -1 in the cast.
    if (index > static_cast<uint32_t>(std::numeric_limits<int>::max())) return;
    if (stack.getPanel(static_cast<int>(index)) == nullptr) return;
    stack.setPanelOpen(static_cast<int>(index), open);
}

void ApiCollapsiblePanelStack::clear() { stackOf(this).clear(); }

}  // namespace Veltra
