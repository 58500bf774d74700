// The record of a scriptable group: the container record, the outline text, the grid of rows and columns,
// the border, debug and centring flags, and the padding in each cell and around the edge.
#pragma once

#include "lua/gui/LuaComponentContainerProperties.h"

namespace Veltra {

class LuaGroupProperties : public LuaComponentContainerProperties {
public:
    LuaGroupProperties();
};

}  // namespace Veltra
