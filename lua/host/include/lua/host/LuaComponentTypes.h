// The names of the GUI component types as the enumeration componentType spells them, for texts that show a
// component (print, the API browser, log lines).
#pragma once

namespace Veltra {

// "BITMAP" for 1 up to "WINDOW" for 16; "UNKNOWN_COMPONENT" for any other value.
const char* componentTypeName(int type);

}  // namespace Veltra
