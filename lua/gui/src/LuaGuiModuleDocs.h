// The documentation of the modules "gui" and "gridlayout": their property-record types with prototypes and
// the texts of their functions, as the help functions and the API browser show them.
#pragma once

namespace Veltra {

class LuaApiRegistry;

// Registers the property-record types of "gridlayout" and "gui"; the modules must exist.
void addGuiRecordDocs(LuaApiRegistry& registry);
// Documents every function of "gridlayout" and "gui"; the functions must be registered already.
void addGuiFunctionDocs(LuaApiRegistry& registry);

}  // namespace Veltra
