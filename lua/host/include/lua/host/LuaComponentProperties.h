// The record of the ten properties every scriptable GUI component has: its type, name, enable flag,
// geometry, the two callbacks and the tooltip. The record of each component type derives from it and adds its
// own. The record made with the type -1 (name empty) is the documented prototype of the common record.
#pragma once

#include <cstdint>

#include "lua/host/LuaProperties.h"

namespace Veltra {

class LuaComponentProperties : public LuaProperties {
public:
    // The type (read-only), "name" "NEW_" and the type's name (empty for -1), "enable" true, "x" and "y" 0,
    // "width" 100, "height" 20, "callback" and "mouseCallback" without a function, "tooltip" empty.
    explicit LuaComponentProperties(int32_t componentType);
};

}  // namespace Veltra
