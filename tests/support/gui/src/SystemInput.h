// The window system's own keyboard and pointer: one key (an X keysym) or the left button going down or up;
// false when that cannot be done.
#pragma once

namespace testsupport {

bool sendSystemKey(unsigned long keysym, bool down);
bool sendSystemButton(bool down);
// The pointer moved to a point of the screen, in order with the keys and buttons.
bool sendSystemPointer(int x, int y);
// Whether the window system's pointer is over the top-level window (or the window manager's frame around it),
// and so not over another program's window stacked above it.
bool systemPointerIsOver(unsigned long window);

}  // namespace testsupport
