// The template project: "Save as default" writes it, "New project" starts from it when it exists.
#pragma once

#include "foundation/FileName.h"

namespace Veltra {

// $XDG_CONFIG_HOME/veltra/default.vls, with ~/.config when the variable is unset or not absolute.
FileName projectTemplateFile();

}  // namespace Veltra
