// The scriptable title: "text" between two rules. It fires no events.
#pragma once

#include "lua/host/LuaComponent.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

// "text" ("Title").
class LuaTitleComponentProperties : public LuaComponentProperties {
public:
    LuaTitleComponentProperties();
};

class LuaTitleComponent : public LuaComponent, public TitleComponent {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaTitleComponent(LuaEnvironment* environment);
    ~LuaTitleComponent() override;

    bool update() override;
};

}  // namespace Veltra
