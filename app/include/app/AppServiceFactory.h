// Where the start-up gets the process's parameters and the application-wide services from, and how the
// shut-down gives them back. The default factory reads the toolkit's parameters and makes the real services;
// tests install their own to run the start-up and shut-down with instrumented doubles. Every create may
// answer null for a service the build does not have; shut-down calls destroy only for what exists.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileName.h"

class MessageBoxPresenter;
class WorkerThreadPool;

namespace Veltra {

class AppLookAndFeel;
class ApplicationSettingsGraph;
class CommandLineOptions;
class ChangeManager;
class Clipboard;
class FileChooser;
class MaterialPreviewManager;
class ModuleLoader;
class PreviewSettingsGraph;
class ProjectManager;
class RenderDeviceManager;
class RenderTarget;
class RenderTargetManager;
class ScriptManager;
class ShortcutRouter;
class SpaceNavigator;
class Statistics;
class VeltraApp;
class VeltraWindow;

class AppServiceFactory {
public:
    virtual ~AppServiceFactory() = default;

    // ---- the process
    // The command-line parameters as the toolkit hands them over, without the program name.
    virtual std::vector<std::string> commandLineParameters();
    // The folder of the running executable.
    virtual FileName executableFolder();
    // The number of processors the toolkit reports.
    virtual int processorCount();
    // The folder the preferences are kept in (userPreferencesFolder); empty: they are not kept.
    virtual FileName preferencesFolder();

    // ---- the start-up's steps
    // Runs once the resource data file was read and bound, before the command line is parsed; nothing here.
    // The program's scripting host appends its documentation from the records.
    virtual void afterResourcesLoaded();
    // The presenter of the run's messages: the terminal's (standard error) unless a window shows them.
    virtual MessageBoxPresenter* messagePresenter();
    // The text of a command line that did not parse, or the usage or version text asked for: usage and
    // version go to standard output, an error is shown as a message ("Argument Error").
    virtual void showArgumentError(const std::string& text, bool usageRequested);
    // Runs once the command line was parsed, before the services are made: the display scale and the splash
    // screen of a run with a window; nothing here.
    virtual void prepareDisplay(const CommandLineOptions& options);
    // Runs once the command line's project is open: the window takes the keyboard focus unless quiet; nothing
    // here.
    virtual void focusWindow(VeltraWindow* window, bool quiet);
    // Runs at the end of a start-up's set-up, before the run's work: the splash screen's removal is scheduled;
    // nothing here.
    virtual void startupSettled();

    // ---- the services, in the order the start-up makes them
    virtual ChangeManager* createChangeManager();
    virtual ApplicationSettingsGraph* createApplicationSettings();
    virtual Statistics* createStatistics();
    virtual PreviewSettingsGraph* createPreviewSettings();
    // The node-graph clipboard, on the installed system pasteboard.
    virtual Clipboard* createClipboard();
    virtual ProjectManager* createProjectManager();
    // Without a scripting host every script run fails.
    virtual ScriptManager* createScriptManager();
    virtual RenderTarget* createRenderTarget();
    // Enumerates the devices once and activates them all.
    virtual RenderDeviceManager* createRenderDeviceManager(RenderTarget* target);
    virtual RenderTargetManager* createRenderTargetManager(ChangeManager* changes, RenderTarget* target);
    virtual MaterialPreviewManager* createMaterialPreviewManager();
    virtual ShortcutRouter* createShortcutRouter();
    virtual FileChooser* createFileChooser(VeltraApp& app);
    // The 3D-mouse input and the main window come with the user interface: null here.
    virtual SpaceNavigator* createSpaceNavigator();
    // The plug-in module loader of the folder (nothing loaded yet).
    virtual ModuleLoader* createModuleLoader(const FileName& folder);
    virtual VeltraWindow* createWindow(bool quiet);
    virtual WorkerThreadPool* createWorkerPool(unsigned threadCount);
    // The look-and-feel comes with the user interface: null here, so a run without a window needs no display.
    // A factory that makes one also installs it as the toolkit's default, and its destroy uninstalls it.
    virtual AppLookAndFeel* createLookAndFeel();

    // ---- the deletions
    virtual void destroy(ChangeManager* service);
    virtual void destroy(ApplicationSettingsGraph* service);
    virtual void destroy(Statistics* service);
    virtual void destroy(PreviewSettingsGraph* service);
    virtual void destroy(Clipboard* service);
    virtual void destroy(ProjectManager* service);
    virtual void destroy(ScriptManager* service);
    virtual void destroy(RenderTarget* service);
    virtual void destroy(RenderDeviceManager* service);
    virtual void destroy(RenderTargetManager* service);
    virtual void destroy(MaterialPreviewManager* service);
    virtual void destroy(ShortcutRouter* service);
    virtual void destroy(FileChooser* service);
    virtual void destroy(VeltraWindow* service);
    virtual void destroy(WorkerThreadPool* service);
    // The user interface and the module system own these kinds; this build never makes one.
    virtual void destroy(SpaceNavigator* service);
    virtual void destroy(ModuleLoader* service);
    virtual void destroy(AppLookAndFeel* service);
};

// The factory of a run with a window, which the user-interface library registers when the program links it
// (null otherwise); the program installs it when the command line asks for a window.
void registerDesktopServiceFactory(AppServiceFactory* factory);
AppServiceFactory* desktopServiceFactory();
// The factory of the program's own services beyond this library's (the scripting host's), which the
// scripting host registers when the program links it; the default factory otherwise. The program installs it
// for a run without a window, and the desktop factory builds on it.
void registerProgramServiceFactory(AppServiceFactory* factory);
AppServiceFactory& programServiceFactory();
// Whether the process parameters (without the program name) ask for a window: not for a benchmark, a
// command-line render, a run with --no-gui, the usage or version text, or parameters that do not parse.
bool parametersWantWindow(const std::vector<std::string>& parameters);

// The factory the start-up uses; the default one unless another was installed.
AppServiceFactory& appServiceFactory();
// Installs a factory (null restores the default) and returns the one installed before (null for the default).
AppServiceFactory* setAppServiceFactory(AppServiceFactory* factory);

}  // namespace Veltra
