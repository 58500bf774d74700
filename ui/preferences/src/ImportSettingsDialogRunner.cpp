// The desktop's import settings dialog: which panel a set gets, its dialog, and the runner's installation
// with the window's look-and-feel.
#include "preferences/ImportSettingsDialogRunner.h"

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/Attribute.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "preferences/GeometryPreferencesPanel.h"
#include "preferences/ObjImportPrefsComponent.h"
#include "preferences/VolumePreferencesPanel.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/SettingsComponent.h"
#include "widgets/SettingsDialogWindow.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

// Chooses a panel by the attributes a set contains, runs it in a dialog and writes the values back
// only when the result is kOk. Two hooks, registered during static initialization, connect this to
// SettingsServices: one installs the shared runner and keeps its predecessor in runnerBefore, the
// other puts that predecessor back.
SettingsDialogRunner* runnerBefore = nullptr;

const bool hooksRegistered = registerDesktopServiceHooks(
    {[] { runnerBefore = SettingsServices::setDialogRunner(&desktopImportSettingsDialogRunner()); },
     [] {
         // Restores the predecessor only while this runner is still the installed one, so a runner
         // set by someone else in the meantime stays in place.
         if (SettingsServices::dialogRunner() == &desktopImportSettingsDialogRunner())
             SettingsServices::setDialogRunner(runnerBefore);
         runnerBefore = nullptr;
     }});

int runDialog(juce::Component& content, const std::string& title, bool resizable, bool alwaysOnTop) {
    auto settings = SettingsComponent::create(&content, {}, getAppLookAndFeel().getDefaultMargin(), "Ok", "Cancel");
    return showSettingsDialog(*settings, nullptr, juce::String::fromUTF8(title.c_str()), resizable, alwaysOnTop);
}

}  // namespace

ImportSettingsDialogRunner& desktopImportSettingsDialogRunner() {
    // Built on the first call, so a hook can ask for it whatever the order of static
    // initialization. Its address stays the same, which the comparison in the second hook relies
    // on.
    static ImportSettingsDialogRunner runner;
    return runner;
}

int ImportSettingsDialogRunner::showSettingsDialog(const std::string& title, AttributeSet& values, bool resizable,
                                                   bool alwaysOnTop, const ImportSettingsContext& context) {
    (void)hooksRegistered;
    // The volume test comes first, so a set holding both the volume and the geometry attributes
    // gets the volume panel.
    if (values.containsAllOf(volumeImportAttributeInfos())) {
        VolumePreferencesPanel panel(context.file, values);
        const int result = runDialog(panel, title, resizable, alwaysOnTop);
        if (result == kOk) panel.applyTo(values);
        return result;
    }
    GeometryPreferencesPanel panel(values, context.smoothGroupsOnly);
    int result = 0;
    if (ObjImportPrefsComponent::appliesTo(values)) {
        // A mesh resource's options are taller than a screen may be: they scroll.
        juce::Viewport viewport;
        // The false keeps the viewport from deleting the panel, which lives on the stack.
        viewport.setViewedComponent(&panel, false);
        // The extra width makes room for the vertical scroll bar beside the panel.
        viewport.setSize(panel.getWidth() + viewport.getScrollBarThickness(), kViewportHeight);
        result = runDialog(viewport, title, resizable, alwaysOnTop);
        // Detached before the viewport is destroyed, as the panel lives on and is still read by
        // applyTo below.
        viewport.setViewedComponent(nullptr, false);
    } else {
        result = runDialog(panel, title, resizable, alwaysOnTop);
    }
    if (result == kOk) panel.applyTo(values);
    return result;
}

}  // namespace Veltra
