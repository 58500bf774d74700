// Collecting the 3D mouse's axis data and delivering them on the 25 ms timer grid.
#include "widgets/SpaceNavigatorBase.h"

namespace Veltra {

namespace {

// A device count as the record holds it: converted, doubled, then scaled, each step in single precision.
float axisValue(int32_t count) { return float(count) * 2.0f * 0.001f; }

}  // namespace

SpaceNavigatorBase::~SpaceNavigatorBase() { stopTimer(); }

bool SpaceNavigatorBase::setConsumer(Consumer* newConsumer, juce::ComponentPeer* peer) {
    consumer = newConsumer;
    return setDeviceActive(newConsumer != nullptr, peer);
}

void SpaceNavigatorBase::setAxes(const mouse3d::AxisCounts& counts) {
    motion[0] = axisValue(counts[0]);
    motion[1] = -axisValue(counts[2]);
    motion[2] = -axisValue(counts[1]);
    motion[3] = axisValue(counts[3]);
    motion[4] = -axisValue(counts[4]);
    motion[5] = -axisValue(counts[5]);
}

void SpaceNavigatorBase::onDeviceData() {
    newData = true;
    if (!isTimerRunning() && consumer != nullptr) startTimer(kTickMilliseconds);
}

void SpaceNavigatorBase::timerCallback() {
    if (consumer == nullptr) {
        stopTimer();
        return;
    }
    ++ticks;
    if (!newData) return;
    motion[6] = float(ticks) * 0.025f;
    consumer->spaceNavigatorMoved(motion);
    bool atRest = true;
    for (size_t i = 0; i < 6; ++i) atRest = atRest && motion[i] == 0.0f;
    if (atRest) stopTimer();
    ticks = 0;
    newData = false;
}

}  // namespace Veltra
