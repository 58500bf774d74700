// The connection to the 3D-mouse device service: connect, disconnect, the descriptor to watch for readiness,
// and the motion events pending on it, as six signed axis counts in device order (translation 0, 1, 2, then
// rotation 0, 1, 2). Callers use it on one thread; it takes no lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace Veltra::mouse3d {

// Translation axes 0, 1, 2, then rotation axes 0, 1, 2.
using AxisCounts = std::array<int32_t, 6>;

enum class PendingMotion {
    Idle,    // nothing new (other events, or none, were pending)
    Motion,  // the axes were set from the last pending motion event
    Broken,  // the connection ended or failed; the caller disconnects
};

class DeviceConnection {
public:
    virtual ~DeviceConnection() = default;
    // Connects when not connected; false (quietly) when no device service runs.
    virtual bool connect() = 0;
    // Closes the connection when there is one.
    virtual void disconnect() = 0;
    // The descriptor to watch for input, or -1 when not connected.
    virtual int descriptor() const = 0;
    // Reads every pending event without blocking; the last motion event wins.
    virtual PendingMotion drainMotion(AxisCounts& axes) = 0;
};

// The connection to the system's device daemon (spacenavd).
std::unique_ptr<DeviceConnection> makeDaemonConnection();

}  // namespace Veltra::mouse3d
