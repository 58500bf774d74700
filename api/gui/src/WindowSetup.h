// The set-up windows and modal dialogs of plug-ins share: the dialog background, the native title bar, the
// window size limits and a content component shown without being owned.
#pragma once

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra::apigui {

inline void prepareApiWindow(juce::ResizableWindow& window) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    window.setBackgroundColour(lookAndFeel.getDialogBackgroundColour());
    AppLookAndFeel::prepareWindow(window, true);
    window.setResizeLimits(lookAndFeel.getMinWindowSize(), lookAndFeel.getMinWindowSize(),
                           lookAndFeel.getMaxWindowSize(), lookAndFeel.getMaxWindowSize());
}

// The window fits the content now and whenever it resizes, and no longer gets smaller than it is now.
inline void setApiWindowContent(juce::ResizableWindow& window, juce::Component& content) {
    const int maximum = getAppLookAndFeel().getMaxWindowSize();
    window.setContentNonOwned(&content, true);
    window.setResizeLimits(content.getWidth(), content.getHeight(), maximum, maximum);
}

}  // namespace Veltra::apigui
