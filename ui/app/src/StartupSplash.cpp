// The start-up's splash screen: the image of resource record 128, its delay and removal.
#include "uiapp/StartupSplash.h"

#include <algorithm>

#include "app/ResourceRecordTable.h"

namespace Veltra {

// A splash shown at 1000 and asked about at 1400 has kShownMilliseconds minus 400 left; once that
// falls below kMinimumMilliseconds, or below zero, the minimum is returned instead.
int64_t splashRemovalDelay(int64_t shownAtMs, int64_t nowMs) {
    return std::max(StartupSplash::kMinimumMilliseconds, shownAtMs + StartupSplash::kShownMilliseconds - nowMs);
}

// Time already shown plus time still to go, which comes to the larger of kShownMilliseconds and
// the elapsed time plus kMinimumMilliseconds.
int64_t splashVisibleTime(int64_t shownAtMs, int64_t nowMs) {
    return nowMs - shownAtMs + splashRemovalDelay(shownAtMs, nowMs);
}

StartupSplash::~StartupSplash() { remove(); }

void StartupSplash::show() {
    const ResourceRecordEntry& record = resourceRecordTable[ResourceRecordIndex::kSplashImage];
    if (record.data == nullptr || record.size <= 0) return;
    const juce::Image image = juce::ImageFileFormat::loadFrom(record.data, static_cast<size_t>(record.size));
    if (!image.isValid()) return;
    auto* splash = new juce::SplashScreen({}, image, true);
    splash->setAlwaysOnTop(false);
    splash_ = splash;
    held_ = true;
    shownAtMs_ = juce::Time::currentTimeMillis();
    // Dispatches messages for 5 ms so that the new window can appear before start-up work occupies
    // this thread again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

void StartupSplash::scheduleRemoval() {
    if (!held_) return;
    // From here the splash deletes itself, after the delay or on a mouse click, so a later
    // remove() must leave it alone.
    held_ = false;
    // The toolkit measures the delay from the splash's creation, which show() just preceded.
    if (juce::SplashScreen* splash = splash_.getComponent())
        splash->deleteAfterDelay(
            juce::RelativeTime::milliseconds(
                static_cast<juce::int64>(splashVisibleTime(shownAtMs_, juce::Time::currentTimeMillis()))), true);
}

void StartupSplash::remove() {
    if (!held_) return;
    held_ = false;
    delete splash_.getComponent();
    splash_ = nullptr;
}

}  // namespace Veltra
