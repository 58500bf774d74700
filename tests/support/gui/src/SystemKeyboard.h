// One key going down or up on the window system's keyboard (an X keysym); false when that cannot be done.
#pragma once

namespace testsupport {

bool sendSystemKey(unsigned long keysym, bool down);

}  // namespace testsupport
