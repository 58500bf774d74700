// The base of the scriptable containers: the components listed in the record's "children", in list order,
// which the container places into its widget but never owns (they belong to the script's environment).
#pragma once

#include <vector>

#include "lua/gui/LuaComponentContainerProperties.h"
#include "lua/host/LuaComponent.h"

namespace Veltra {

class LuaComponentContainer : public LuaComponent {
public:
    LuaComponentContainer(LuaEnvironment* environment, LuaComponentContainerProperties* properties);
    ~LuaComponentContainer() override;

    // Collects the children anew; false at the first one that is not a live component of the environment, is
    // a window, is this container, lists it among its own children at any depth, or holds its widget. The
    // list keeps the children before that one. Containers call it first in their own update.
    bool update() override;
    // Places the children into the widget.
    virtual void layout() = 0;

    const std::vector<LuaComponent*>& children() const { return children_; }

private:
    // Whether the child would close a loop of parents through this container.
    bool closesLoop(LuaComponent& child);

    std::vector<LuaComponent*> children_;
};

}  // namespace Veltra
