// The window system's own keyboard and pointer: one key (an X keysym) or the left button going down or up;
// false when that cannot be done. Also what the window system itself says of focus and stacking.
#pragma once

#include <vector>

namespace testsupport {

bool sendSystemKey(unsigned long keysym, bool down);
bool sendSystemButton(bool down);
// The pointer moved to a point of the screen, in order with the keys and buttons.
bool sendSystemPointer(int x, int y);
// Whether the window system's pointer is over the top-level window (or the window manager's frame around it),
// and so not over another program's window stacked above it.
bool systemPointerIsOver(unsigned long window);
// Whether the window system's keyboard focus is on the window or inside it, and a request that it go there
// (nothing while the window is not mapped yet). Both through a connection of their own: a query on the
// toolkit's connection reads the events waiting there into its queue, where the toolkit sees them only once
// more data arrives.
bool systemFocusIsIn(unsigned long window);
void requestSystemFocus(unsigned long window);
// Whether the window is mapped and viewable: the window manager maps a window only once it has taken it in.
bool systemWindowIsViewable(unsigned long window);
// Whether the window system stacks the top-level window (or the window manager's frame around it) above each of
// the others, through the same connection of its own. False when the window is not stacked on the screen.
bool systemStacksAbove(unsigned long window, const std::vector<unsigned long>& others);

}  // namespace testsupport
