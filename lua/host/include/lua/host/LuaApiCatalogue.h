// The documentation initialiser of the Lua API: every module with its description and every enumeration,
// in the catalogue's order. The process's registry is filled with it during static initialisation by the
// catalogue's object library (veltra_luacatalogue); linking that library is what makes the API documented.
#pragma once

namespace Veltra {

class LuaApiRegistry;

// Registers the catalogue into the registry; on an empty registry it logs nothing.
void addLuaApiCatalogue(LuaApiRegistry& registry);
// Registers the catalogue into the process's registry once; every static initialiser that adds to the
// catalogue's modules calls it first, whatever the order in which they run.
void registerLuaApiCatalogue();

}  // namespace Veltra
