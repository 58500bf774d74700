// The one installed toolkit side of the scriptable GUI.
#include "lua/host/LuaGuiToolkit.h"

namespace Veltra {

namespace {

const LuaGuiToolkit* installedToolkit = nullptr;

}  // namespace

const LuaGuiToolkit* LuaGuiToolkit::installed() { return installedToolkit; }
void LuaGuiToolkit::install(const LuaGuiToolkit* toolkit) { installedToolkit = toolkit; }

}  // namespace Veltra
