// The base of a grid layout a script makes, as the scripting host hands it around: the environment that
// made it keeps it and deletes it when the script ends. The scriptable GUI derives the real class.
#pragma once

namespace Veltra {

class LuaGridLayout {
public:
    virtual ~LuaGridLayout() = default;
};

}  // namespace Veltra
