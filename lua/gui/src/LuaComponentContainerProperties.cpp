// The common record of the scriptable containers.
#include "lua/gui/LuaComponentContainerProperties.h"

namespace Veltra {

LuaComponentContainerProperties::LuaComponentContainerProperties(int32_t componentType)
    : LuaComponentProperties(componentType) {
    addProperty("children", LuaProperties::Property(true, "List of the child components.",
                                                    LuaValueArray(0, LuaValue::COMPONENT)));
}

}  // namespace Veltra
