// The platform-independent part of the 3D-mouse input: the device's axis data are collected as they arrive and
// handed to the consumer on a 25 ms timer grid, at most once per tick (the last data win), until the cap is at
// rest. A platform navigator connects in setDeviceActive and calls onDeviceData after setting the axes.
#pragma once

#include <juce_events/juce_events.h>

#include "mouse3d/DeviceConnection.h"
#include "widgets/SpaceNavigator.h"

namespace Veltra {

class SpaceNavigatorBase : public SpaceNavigator, public juce::Timer {
public:
    static constexpr int kTickMilliseconds = 25;

    ~SpaceNavigatorBase() override;
    bool setConsumer(Consumer* newConsumer, juce::ComponentPeer* peer) override;
    void timerCallback() override;
    // Connects to (on) or disconnects from the device service; whether the device can now be read (on), or
    // true (off).
    virtual bool setDeviceActive(bool on, juce::ComponentPeer* peer) = 0;

    // Sets the six axis values of the record from device counts (translation 0..2, rotation 0..2).
    void setAxes(const mouse3d::AxisCounts& counts);
    // The record's axes were replaced by new data: deliver them at the next tick.
    void onDeviceData();

    const SpaceNavigatorMotion& currentMotion() const { return motion; }
    Consumer* currentConsumer() const { return consumer; }

protected:
    Consumer* consumer = nullptr;
    SpaceNavigatorMotion motion;
    bool newData = false;
    int32_t ticks = 0;
};

}  // namespace Veltra
