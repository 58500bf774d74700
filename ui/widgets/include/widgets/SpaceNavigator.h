// The 3D-mouse input of the process: one navigator, made at start-up, hands motion records of the controller
// cap to the one consumer that asked for them (the render view while it renders). Message thread only.
#pragma once

#include <array>

namespace juce {
class ComponentPeer;
}

namespace Veltra {

// One motion record: rotation-free translation 0, 1, 2 and rotation 0, 1, 2 of the cap in the view's axes,
// then the seconds elapsed since the previous delivery (a multiple of 0.025).
struct SpaceNavigatorMotion {
    std::array<float, 7> values{};
    float operator[](size_t index) const { return values[index]; }
    float& operator[](size_t index) { return values[index]; }
};

class SpaceNavigator {
public:
    class Consumer {
    public:
        virtual void spaceNavigatorMoved(const SpaceNavigatorMotion& motion) = 0;

    protected:
        ~Consumer() = default;
    };

    virtual ~SpaceNavigator() {}
    // Stores the consumer (or none) and connects to the device while there is one; false when the device
    // cannot be reached (the consumer stays stored and receives nothing). The peer is the consumer's window.
    virtual bool setConsumer(Consumer* consumer, juce::ComponentPeer* peer) = 0;
};

// The process's navigator for this platform; the application object owns it.
SpaceNavigator* createSpaceNavigator();

}  // namespace Veltra
