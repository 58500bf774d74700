// The record of a scriptable window: the container record, the title text, the grid layout it embeds and
// whether the user may resize it. "width" and "height" give the client size; "x" and "y" are not used.
#pragma once

#include "lua/gui/LuaComponentContainerProperties.h"

namespace Veltra {

class LuaWindowProperties : public LuaComponentContainerProperties {
public:
    LuaWindowProperties();
};

}  // namespace Veltra
