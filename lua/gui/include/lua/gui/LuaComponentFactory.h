// Makes the scriptable component of a component type with the type's default record, for the script's
// environment, which owns it from then on and deletes it when the script ends.
#pragma once

#include <cstdint>

namespace Veltra {

class LuaComponent;
class LuaEnvironment;

// Null for a type without a component class (outside 1 to 16 among them: the caller reports it) and off the
// message thread, where it logs "Lua components should only be created by the juce message thread." (toolkit
// components are not thread-safe).
LuaComponent* makeLuaComponent(LuaEnvironment* environment, int32_t type);

}  // namespace Veltra
