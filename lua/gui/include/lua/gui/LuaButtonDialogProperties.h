// The message box a script shows: a title, a text, one of four icons and a button per entry of "buttonTexts";
// "result" becomes the number of the pressed button (counted from 1), or 0 when the box was dismissed with
// Escape.
#pragma once

#include "lua/gui/LuaDialogProperties.h"

namespace Veltra {

class LuaButtonDialogProperties : public LuaDialogProperties {
public:
    // "icon", "buttonTexts", "text" and "result" besides the title.
    LuaButtonDialogProperties();

    void show() override;
};

}  // namespace Veltra
