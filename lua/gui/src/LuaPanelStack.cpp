// The scriptable panel stack: its record, its checks and the panels rebuilt from the children.
#include "lua/gui/LuaPanelStack.h"

#include <algorithm>
#include <memory>

#include "LuaWidgetText.h"
#include "widgets/CollapsiblePanel.h"

namespace Veltra {

// Wraps each child widget of a script's container in a CollapsiblePanel with its own caption and
// open state. update() lets the container update first, then insists on matching lists and calls
// layout(), which throws away the old panels and builds new ones. Child, caption and open state
// belong together by their index. The stack takes its width from the record or, for 0, from the
// widest child.
LuaPanelStackProperties::LuaPanelStackProperties()
    : LuaComponentContainerProperties(static_cast<int32_t>(LuaComponentType::PANEL_STACK)) {
    addProperty("captions", Property(true,
                                     "Caption appearing for each child in the panel stack. This list must have the "
                                     "same size as children.",
                                     LuaValueArray(size_t(0), LuaValue::STRING)));
    addProperty("open", Property(true,
                                 "true if the child is openend, false otherwise. This list must have the same size "
                                 "as children.",
                                 LuaValueArray(size_t(0), LuaValue::BOOLEAN)));
    // With 0 as the default, a stack whose script sets no width is fitted to its children.
    property("width").setValue(LuaValue(0));
}

LuaPanelStack::LuaPanelStack(LuaEnvironment* environment)
    : LuaComponentContainer(environment, new LuaPanelStackProperties()) {}

LuaPanelStack::~LuaPanelStack() = default;

bool LuaPanelStack::update() {
    if (!LuaComponentContainer::update()) return false;
    const size_t count = children().size();
    const size_t captions = properties().property("captions").arrayValue().size();
    const size_t open = properties().property("open").arrayValue().size();
    // Both comparisons together make the three lists equally long; a stack without children is
    // refused too, and the panels of an earlier layout then stay.
    if (count == 0 || captions != count || open != captions) return false;
    layout();
    return true;
}

void LuaPanelStack::layout() {
    clear();
    const LuaValueArray& captions = properties().property("captions").arrayValue();
    const LuaValueArray& open = properties().property("open").arrayValue();
    // Read once, before setWidth() below: the two tests for 0 have to see the width as it was
    // requested.
    const int givenWidth = this->width();
    const int height = std::max(0, this->height());
    int widest = 0;
    const std::vector<LuaComponent*>& children = this->children();
    for (size_t i = 0; i < children.size() && i < captions.size() && i < open.size(); ++i) {
        LuaComponent& child = *children[i];
        juce::Component* widget = child.asComponent();
        // A child without a widget gets no panel, but its index still counts, so the later
        // captions stay with their own children.
        if (widget == nullptr) continue;
        widget->setSize(std::max(0, child.width()), std::max(0, child.height()));
        auto panel = std::make_unique<CollapsiblePanel>(toolkitText(captions.at(i)), widget, false);
        panel->setOpen(open.at(i).toBool());
        const CollapsiblePanel::Insets& insets = panel->contentInsets();
        // Leaves room for the scroll bar and the panel's insets: a child at x 10 with width 200, a
        // scroll bar of 8 and insets of 4 on each side need 226.
        widest = std::max(widest, child.x() + std::max(0, child.width()) + getScrollBarThickness() + insets.left +
                                      insets.right);
        addPanel(std::move(panel));
    }
    // Only a width of 0 asks for the children's width; the record keeps any other value.
    if (givenWidth == 0) setWidth(widest);
    setSize(givenWidth == 0 ? widest : std::max(0, givenWidth), height);
}

}  // namespace Veltra
