// The desktop program's service factory.
#include "uiapp/DesktopAppServiceFactory.h"

#include <algorithm>
#include <cstdlib>

#include "app/CommandLineOptions.h"
#include "uiapp/ArgumentErrorDialogComponent.h"
#include "uiapp/DesktopShortcutRouter.h"
#include "uiapp/ToolkitMessagePresenter.h"
#include "uiapp/VeltraMainWindow.h"

namespace Veltra {

namespace {

constexpr float kBaseDpi = 96.0f;

// One presenter serves the whole run; messagePresenter() hands out its address, so the receiver
// must not delete it.
ToolkitMessagePresenter toolkitPresenter;

}  // namespace

MessageBoxPresenter* DesktopAppServiceFactory::messagePresenter() { return &toolkitPresenter; }

void DesktopAppServiceFactory::showArgumentError(const std::string& text, bool usageRequested) {
    runArgumentErrorDialog(text, usageRequested);
}

void DesktopAppServiceFactory::prepareDisplay(const CommandLineOptions& options) {
    // The scale is relative to 96 dpi: 144 gives 1.5 and 192 gives 2.0. A value of 0 leaves the
    // toolkit's own scale alone.
    if (const unsigned dpi = options.dpi.getValue(); dpi != 0)
        juce::Desktop::getInstance().setGlobalScaleFactor(static_cast<float>(dpi) / kBaseDpi);
    // Without a script only quiet suppresses the splash. With a script, it also needs both noGui
    // and stopAfterScript to be off, since either one means that no window follows the script.
    const bool splash = !options.quiet.getValue() &&
                        (!options.hasScript() || (!options.noGui.getValue() && !options.stopAfterScript.getValue()));
    if (splash) splash_.show();
}

// VeltraWindow is not itself a component, so the cast crosses over to the component side of the
// concrete window; a window without one, or null, is ignored.
void DesktopAppServiceFactory::focusWindow(VeltraWindow* window, bool quiet) {
    if (quiet) return;
    if (auto* component = dynamic_cast<juce::Component*>(window)) {
        component->setWantsKeyboardFocus(true);
        component->grabKeyboardFocus();
    }
}

void DesktopAppServiceFactory::startupSettled() { splash_.scheduleRemoval(); }

// Creation is delegated to the program's factory, so destroy() for a script manager must go to
// that same factory.
ScriptManager* DesktopAppServiceFactory::createScriptManager() {
    return programServiceFactory().createScriptManager();
}

void DesktopAppServiceFactory::destroy(ScriptManager* service) { programServiceFactory().destroy(service); }

ShortcutRouter* DesktopAppServiceFactory::createShortcutRouter() { return new DesktopShortcutRouter(); }

VeltraWindow* DesktopAppServiceFactory::createWindow(bool quiet) { return new VeltraMainWindow(quiet); }

// The splash is removed before the look and feel goes, so it is not left on screen while its
// drawing style is destroyed.
void DesktopAppServiceFactory::destroy(AppLookAndFeel* service) {
    splash_.remove();
    DesktopServiceFactory::destroy(service);
}

// An empty DISPLAY counts as unset. The two options are matched as whole strings, so a longer
// argument that merely starts with one of them does not keep the run off the display.
bool parametersMayUseDisplay(const std::vector<std::string>& parameters) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return false;
    return std::none_of(parameters.begin(), parameters.end(),
                        [](const std::string& p) { return p == "--no-gui" || p == "--benchmark"; });
}

}  // namespace Veltra
