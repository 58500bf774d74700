// A subsystem that can show it is not blocked: the watchdog calls heartbeat() from time to time and takes a
// call that does not return as a hang of that subsystem.
#pragma once

namespace Veltra {

class HeartbeatSubSystem {
public:
    // Takes and releases the subsystem's main lock; true when the subsystem is responsive.
    virtual bool heartbeat() = 0;

protected:
    HeartbeatSubSystem() = default;
    HeartbeatSubSystem(const HeartbeatSubSystem&) = default;
    HeartbeatSubSystem& operator=(const HeartbeatSubSystem&) = default;
    ~HeartbeatSubSystem() = default;
};

}  // namespace Veltra
