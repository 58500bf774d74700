// The program's service factory when it links the scripting host: the default services, and the steps of the
// start-up that the scripting host needs. It registers itself as the program factory when linked.
#pragma once

#include "app/AppServiceFactory.h"

namespace Veltra {

class ScriptingServiceFactory : public AppServiceFactory {
public:
    // Appends the example graph script of the resource data file to the "scriptgraph" documentation, once per
    // process however often the application starts.
    void afterResourcesLoaded() override;
    // The scripting host's manager, which runs scripts in Lua.
    ScriptManager* createScriptManager() override;
};

}  // namespace Veltra
