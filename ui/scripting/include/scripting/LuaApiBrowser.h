// Opening and closing the Lua API browser, the one window per process that documents the Lua API and the node
// and graph types. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "scripting/ApiDocPage.h"

namespace Veltra {

// Shows the browser, creating it on the first call (centred on centreOn when given, at its own size), shows the
// page when one is given and brings the window to the front with the keyboard focus. True when the window was
// created by this call or was hidden before it, false when it was already visible.
bool showLuaApiBrowser(juce::Component* centreOn, const ApiDocPage* page);
// Hides the window if there is one.
void hideLuaApiBrowser();
// Deletes the window if there is one; the next show builds it anew.
void closeLuaApiBrowser();

}  // namespace Veltra
