// The common record of the scriptable containers (group, panel stack, tabs, window): the common component
// record and the list of child components.
#pragma once

#include <cstdint>

#include "lua/host/LuaComponentProperties.h"

namespace Veltra {

class LuaComponentContainerProperties : public LuaComponentProperties {
public:
    // "children": an empty, writable array of COMPONENT, not bindable.
    explicit LuaComponentContainerProperties(int32_t componentType);
};

}  // namespace Veltra
