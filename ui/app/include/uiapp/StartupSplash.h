// The splash screen of a start-up with a window: shown before the services are made, removed once it was up for
// 3.5 s (at least 1 s after the start-up settled) or at the first click on it.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace Veltra {

// The time left before the splash goes: max(1000, shown + 3500 - now), in milliseconds.
int64_t splashRemovalDelay(int64_t shownAtMs, int64_t nowMs);
// The same moment counted from the splash's appearance, as the toolkit's splash screen counts its delay.
int64_t splashVisibleTime(int64_t shownAtMs, int64_t nowMs);

class StartupSplash {
public:
    static constexpr int64_t kShownMilliseconds = 3500;
    static constexpr int64_t kMinimumMilliseconds = 1000;

    ~StartupSplash();

    // Shows the splash image of the resource data (not always on top) and lets the message loop run 5 ms;
    // nothing without the image.
    void show();
    // Schedules the removal; the splash then owns itself.
    void scheduleRemoval();
    // Deletes a splash that is still held (a start-up that failed).
    void remove();

    juce::SplashScreen* splash() const { return splash_.getComponent(); }
    int64_t shownAt() const { return shownAtMs_; }

private:
    juce::Component::SafePointer<juce::SplashScreen> splash_;
    bool held_ = false;
    int64_t shownAtMs_ = 0;
};

}  // namespace Veltra
