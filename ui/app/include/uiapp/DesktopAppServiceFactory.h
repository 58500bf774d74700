// The service factory of the desktop program: the desktop services with the main window, the shortcut router
// that listens to keys, the toolkit's message alerts, the argument error dialog, the display scale of --dpi, the
// splash screen and the window's keyboard focus.
#pragma once

#include "uiapp/StartupSplash.h"
#include "workspace/DesktopServiceFactory.h"

namespace Veltra {

class DesktopAppServiceFactory : public DesktopServiceFactory {
public:
    MessageBoxPresenter* messagePresenter() override;
    void showArgumentError(const std::string& text, bool usageRequested) override;
    void prepareDisplay(const CommandLineOptions& options) override;
    void focusWindow(VeltraWindow* window, bool quiet) override;
    void startupSettled() override;

    // The program's script manager (the scripting host's, when the program links it).
    ScriptManager* createScriptManager() override;
    void destroy(ScriptManager* service) override;
    ShortcutRouter* createShortcutRouter() override;
    VeltraWindow* createWindow(bool quiet) override;
    // A splash still shown by a start-up that failed goes with the look-and-feel.
    void destroy(AppLookAndFeel* service) override;
    using DesktopServiceFactory::destroy;

    const StartupSplash& splash() const { return splash_; }

private:
    StartupSplash splash_;
};

// Whether a run with these raw parameters (without the program name) may use the display for its messages
// and dialogs: a display is there and neither --no-gui nor --benchmark is given.
bool parametersMayUseDisplay(const std::vector<std::string>& parameters);

}  // namespace Veltra
