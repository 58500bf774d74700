// The body of "Show the license" (command 29) in runs with a window: the licence viewer in a modal dialog.
#include "app/CommandBodyTable.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/LicenseComponent.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

constexpr int32_t kShowLicenseTextCommand = 29;

// Shows the viewer until OK or Escape closes it; the command ran.
bool showLicenseText(CommandParameters&) {
    LicenseComponent viewer;
    juce::DialogWindow::showModalDialog({}, &viewer, nullptr, getAppLookAndFeel().getDialogBackgroundColour(), true,
                                        true, false);
    return true;
}

[[maybe_unused]] const bool licenseBodyRegistered = registerDesktopServiceHooks(
    {[] { CommandBodyTable::instance().install(kShowLicenseTextCommand, showLicenseText); },
     [] { CommandBodyTable::instance().remove(kShowLicenseTextCommand); }});

}  // namespace

}  // namespace Veltra
