// The device daemon's connection over libspnav's local socket protocol. The library keeps one connection per
// process; so does this class (the application has one navigator).
#include <spnav.h>
#include <sys/socket.h>

#include <cerrno>

#include "mouse3d/DeviceConnection.h"

namespace Veltra::mouse3d {

namespace {

class DaemonConnection final : public DeviceConnection {
public:
    ~DaemonConnection() override { disconnect(); }

    bool connect() override {
        if (connected) return true;
        connected = spnav_open() != -1;
        return connected;
    }

    void disconnect() override {
        if (!connected) return;
        spnav_close();
        connected = false;
    }

    int descriptor() const override { return connected ? spnav_fd() : -1; }

    PendingMotion drainMotion(AxisCounts& axes) override {
        if (!connected) return PendingMotion::Idle;
        // The library reports no event both for an empty queue and for a closed socket: ask the socket first.
        char byte = 0;
        const ssize_t peeked = recv(spnav_fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0) return PendingMotion::Broken;
        if (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return PendingMotion::Broken;
        PendingMotion result = PendingMotion::Idle;
        spnav_event event{};
        while (spnav_poll_event(&event) != 0) {
            if (event.type != SPNAV_EVENT_MOTION) continue;
            axes = {event.motion.x, event.motion.y, event.motion.z, event.motion.rx, event.motion.ry, event.motion.rz};
            result = PendingMotion::Motion;
        }
        return result;
    }

private:
    bool connected = false;
};

}  // namespace

std::unique_ptr<DeviceConnection> makeDaemonConnection() { return std::make_unique<DaemonConnection>(); }

}  // namespace Veltra::mouse3d
