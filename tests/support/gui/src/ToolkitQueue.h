// The toolkit's own queue of window system events. The toolkit reads its X connection only when the
// connection's descriptor becomes readable; a request that waits for an answer on that connection (a pointer
// or focus query from a timer) reads every event that arrived meanwhile into Xlib's queue, and those events
// then wait there until more X data arrives. A person's session always has more: a real mouse sends motion
// after a release, a real keyboard its releases and repeats, and the window manager and the screen's own
// updates follow. Synthetic input is one event and then silence, so the last event of a gesture (a menu
// item's release, a press held still, a focus change) could wait for seconds. These calls let the fixture
// see such a wait and end it as the next X data of a real session would.
#pragma once

namespace testsupport {

// How many events wait in the toolkit's queue (read from its connection but not handled); no request is sent.
int toolkitEventsWaiting();
// Makes the toolkit's connection readable with an event it ignores (a property change on an unmapped window
// of the fixture's, sent through the toolkit's own connection, so that it follows every request the toolkit
// made there), so that the toolkit handles what waits in its queue.
void wakeToolkitQueue();
// A round trip on the toolkit's connection: every event the window system sent it before now waits in its queue
// afterwards, where the fixture's watcher has it handled.
void readToolkitConnection();

}  // namespace testsupport
