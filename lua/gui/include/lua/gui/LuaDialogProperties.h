// The record of a dialog a script shows through veltra.gui.showDialog: it carries the dialog's settings and,
// once the dialog has closed, its result. Each kind of dialog derives from it and shows itself in show.
#pragma once

#include "lua/host/LuaProperties.h"

namespace Veltra {

class LuaDialogProperties : public LuaProperties {
public:
    // "title".
    LuaDialogProperties();
    ~LuaDialogProperties() override;

    // Runs the dialog modally on the message thread and stores its result in the record. This base has no
    // dialog: it only logs that it was used directly.
    virtual void show();
};

}  // namespace Veltra
