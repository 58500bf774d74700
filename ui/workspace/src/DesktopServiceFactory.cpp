// The desktop run's service factory, registered with the application when the program links the user interface.
#include "workspace/DesktopServiceFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/FileChoosers.h"
#include "clipboard_x11/ToolkitPasteboard.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/SpaceNavigator.h"
#include "widgets/StatusBarProgressRunner.h"
#include "widgets/ToolkitFileChooser.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

DesktopServiceFactory desktopFactory;
// Every file dialog of a run with a window.
ToolkitFileChooser desktopFileChooser;
// Every task run with progress, on a thread of its own with an item in the status bar.
StatusBarProgressRunner desktopProgressRunner;
// The node-graph clipboard's marker on the system clipboard, so that other programs' copies replace it.
ToolkitPasteboard desktopPasteboard;

[[maybe_unused]] const bool registered = [] {
    registerDesktopServiceFactory(&desktopFactory);
    return true;
}();

}  // namespace

void DesktopServiceFactory::afterResourcesLoaded() { programServiceFactory().afterResourcesLoaded(); }

AppLookAndFeel* DesktopServiceFactory::createLookAndFeel() {
    auto* lookAndFeel = new AppLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel);
    // Typefaces resolved before now came from the toolkit's own look-and-feel.
    juce::Typeface::clearTypefaceCache();
    setVeltraFileChooser(&desktopFileChooser);
    setProgressRunner(&desktopProgressRunner);
    setSystemPasteboard(&desktopPasteboard);
    installDesktopServices();
    return lookAndFeel;
}

void DesktopServiceFactory::destroy(AppLookAndFeel* service) {
    if (service == nullptr) return;
    // Windows still fading in the toolkit's animator (a drop's drag image fades for 120 ms) go now, after the
    // program's windows and while the display is open: left to the toolkit, they would be taken down after it
    // has closed its display, which crashes a program quit just after a drop.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
    removeDesktopServices();
    if (&systemPasteboard() == &desktopPasteboard) setSystemPasteboard(nullptr);
    if (installedVeltraFileChooser() == &desktopFileChooser) setVeltraFileChooser(nullptr);
    if (ProgressRunner* previous = setProgressRunner(nullptr); previous != &desktopProgressRunner)
        setProgressRunner(previous);
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == service) juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    delete service;
}

SpaceNavigator* DesktopServiceFactory::createSpaceNavigator() { return Veltra::createSpaceNavigator(); }

void DesktopServiceFactory::destroy(SpaceNavigator* service) { delete service; }

}  // namespace Veltra
