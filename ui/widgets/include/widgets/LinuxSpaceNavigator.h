// The 3D-mouse input on Linux: a connection to the device daemon while a consumer is set, its descriptor
// watched by the message loop; each wake-up drains the pending events and hands the last motion on.
#pragma once

#include <memory>

#include "mouse3d/DeviceConnection.h"
#include "widgets/SpaceNavigatorBase.h"

namespace Veltra {

class LinuxSpaceNavigator : public SpaceNavigatorBase {
public:
    // The daemon's connection.
    LinuxSpaceNavigator();
    explicit LinuxSpaceNavigator(std::unique_ptr<mouse3d::DeviceConnection> connection);
    ~LinuxSpaceNavigator() override;

    bool setDeviceActive(bool on, juce::ComponentPeer* peer) override;
    // Whether the device descriptor is being watched.
    bool isConnected() const { return watchedDescriptor >= 0; }

private:
    void readDevice();
    void closeConnection();

    std::unique_ptr<mouse3d::DeviceConnection> connection;
    int watchedDescriptor = -1;
};

}  // namespace Veltra
