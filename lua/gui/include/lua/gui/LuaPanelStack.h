// The scriptable panel stack: one collapsible panel per child, titled by "captions" and opened by "open",
// in a scrolling vertical stack as high as "height". With "width" 0 the stack takes the width of its widest
// child with the panel insets and the scroll bar. Opening or closing a panel is not reported.
#pragma once

#include "lua/gui/LuaComponentContainer.h"
#include "lua/gui/LuaComponentContainerProperties.h"
#include "widgets/CollapsiblePanelStack.h"

namespace Veltra {

// "captions" and "open" (both empty, as long as "children" when used); "width" defaults to 0.
class LuaPanelStackProperties : public LuaComponentContainerProperties {
public:
    LuaPanelStackProperties();
};

class LuaPanelStack : public LuaComponentContainer, public CollapsiblePanelStack {
public:
    explicit LuaPanelStack(LuaEnvironment* environment);
    ~LuaPanelStack() override;

    using LuaComponent::properties;

    // False without children, or with "captions" or "open" of another length than "children".
    bool update() override;
    void layout() override;
};

}  // namespace Veltra
