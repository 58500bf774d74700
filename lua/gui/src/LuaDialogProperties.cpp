// The common part of the dialog records: the title, and the show of a record that is no dialog.
#include "lua/gui/LuaDialogProperties.h"

#include "foundation/Log.h"

namespace Veltra {

LuaDialogProperties::LuaDialogProperties() {
    addProperty("title", Property(true, "Title of the dialog window.", LuaValue("Dialog Title")));
}

LuaDialogProperties::~LuaDialogProperties() = default;

void LuaDialogProperties::show() { logError("You're not supposed to use LuaDialogProperties directly!"); }

}  // namespace Veltra
