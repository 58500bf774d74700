// The base of every GUI component a script makes, as the scripting host hands it around: the environment
// that made it keeps it and deletes it when the script ends. The scriptable GUI derives the real classes.
#pragma once

namespace Veltra {

class LuaProperties;

class LuaComponent {
public:
    virtual ~LuaComponent() = default;
    // The component's property record, owned by the component.
    virtual LuaProperties& properties() = 0;
};

}  // namespace Veltra
