// The documentation texts of the node and nodegraph functions: description, parameters and results.
#pragma once

namespace Veltra {

class LuaApiRegistry;

// Documents every function of "node" and "nodegraph"; the functions must be registered already.
void addNodeModuleDocs(LuaApiRegistry& registry);

}  // namespace Veltra
