// The Linux 3D-mouse input over the device daemon's connection, watched by the toolkit's event loop.
#include "widgets/LinuxSpaceNavigator.h"

namespace Veltra {

LinuxSpaceNavigator::LinuxSpaceNavigator() : LinuxSpaceNavigator(mouse3d::makeDaemonConnection()) {}

LinuxSpaceNavigator::LinuxSpaceNavigator(std::unique_ptr<mouse3d::DeviceConnection> deviceConnection)
    : connection(std::move(deviceConnection)) {}

LinuxSpaceNavigator::~LinuxSpaceNavigator() { closeConnection(); }

bool LinuxSpaceNavigator::setDeviceActive(bool on, juce::ComponentPeer*) {
    if (!on) {
        closeConnection();
        return true;
    }
    if (watchedDescriptor >= 0) return true;
    // No daemon is the usual case: stay off quietly, the next consumer tries again.
    if (!connection->connect()) return false;
    const int descriptor = connection->descriptor();
    if (descriptor < 0) {
        connection->disconnect();
        return false;
    }
    watchedDescriptor = descriptor;
    juce::LinuxEventLoop::registerFdCallback(descriptor, [this](int) { readDevice(); });
    return true;
}

void LinuxSpaceNavigator::readDevice() {
    mouse3d::AxisCounts counts{};
    switch (connection->drainMotion(counts)) {
        case mouse3d::PendingMotion::Idle:
            return;
        case mouse3d::PendingMotion::Motion:
            setAxes(counts);
            onDeviceData();
            return;
        case mouse3d::PendingMotion::Broken:
            closeConnection();
            // The camera must not keep moving on the last values: a polling navigator delivers a rest record.
            if (isTimerRunning()) {
                setAxes(mouse3d::AxisCounts{});
                onDeviceData();
            }
            return;
    }
}

void LinuxSpaceNavigator::closeConnection() {
    if (watchedDescriptor >= 0) {
        juce::LinuxEventLoop::unregisterFdCallback(watchedDescriptor);
        watchedDescriptor = -1;
    }
    connection->disconnect();
}

SpaceNavigator* createSpaceNavigator() { return new LinuxSpaceNavigator(); }

}  // namespace Veltra
