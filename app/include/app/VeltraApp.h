// The one application object of the process: the record of the application-wide services, its single
// instance, and the accessors through which the rest of the application reaches those services. Every
// service field is null until the start-up creates it and again after the shut-down; accessors that reach a
// missing service answer null.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "app/PreferencesOutOfCoreSettings.h"
#include "foundation/FileName.h"
#include "nodes/ChangeManager.h"
#include "nodes/ModelTypes.h"

class WorkerThreadPool;

namespace Veltra {

class AppLookAndFeel;
class ApplicationSettingsGraph;
class Clipboard;
class CommandLineOptions;
class MaterialPreviewManager;
class ModuleDataStore;
class ModuleLoader;
class ModuleRegistry;
struct CommandParameters;
class Node;
class PreviewSettingsGraph;
class ProjectManager;
class ProjectWorkspace;
class RenderDeviceManager;
class RenderTarget;
class RenderTargetManager;
class ScriptManager;
class ShortcutRouter;
class SpaceNavigator;
class Statistics;
class StatusBarComponent;
class IconSet;
class FileChooser;
class VeltraWindow;

// The return value of a process whose start failed.
inline constexpr int kFailureReturnValue = 100;

class VeltraApp : public NodeItemObserver {
public:
    // A second instance is still built, after "Tried to instantiate Veltra application more than once.".
    VeltraApp();
    ~VeltraApp();
    VeltraApp(const VeltraApp&) = delete;
    VeltraApp& operator=(const VeltraApp&) = delete;

    // The application observes its local preferences and takes no action on their events.
    void onNodeItemChange(const ChangeEvent&, void*) override {}

    // Whether the current project may be closed for quitting (the project manager asks the user, titled
    // "Exit VeltraRender"); true without a project manager.
    bool canQuit();

    // The folder kept in a local text preference, reduced to its nearest existing ancestor; the user's
    // documents folder when nothing of it exists.
    FileName preferenceFolder(AttributeId preference) const;

    // The nodes of the application settings graph: the local preferences (logged when missing) and the OBJ,
    // Alembic and VDB import preferences.
    Node* localPreferences() const;
    Node* objImportPreferences() const;
    Node* alembicImportPreferences() const;
    Node* vdbImportPreferences() const;
    // The material ball mesh and the camera of the preview settings graph (logged when missing).
    Node* materialBallMesh() const;
    Node* previewCamera() const;
    // The main window's workspace; null without a window.
    ProjectWorkspace* projectWorkspace() const;
    // The status bar in the application's status-bar slot, which the main window fills; null without one.
    StatusBarComponent* statusBar() const;

    // Runs the benchmark script (resource record 168) with the arguments through the script manager; a
    // failure is shown as "Veltra Benchmark Error" and sets the return value to 100.
    void runBenchmark(const std::vector<std::string>& arguments);

    // Creates every service in its fixed order and runs the work of a run without a main window. True when
    // the application stays running for interactive work; false when the start-up failed or the run has
    // ended, and the caller quits. The services come from appServiceFactory().
    bool startup(std::string& error);
    // Deletes every service in its fixed order; nothing unless started is set.
    void shutdown();
    // applicationFolder becomes the folder of the running executable.
    void initApplicationFolder();
    // Creates and evaluates the application settings graph, reads the kept preferences over its defaults,
    // observes the local preferences and drops the recent projects that no longer name an existing file.
    void createApplicationSettings();
    // Writes the local and the import preferences into the preferences file of the run (none when the
    // factory gives no folder); false (logged) when they could not be written.
    bool savePreferences();
    // The preferences file of the run; empty when preferences are not kept.
    FileName preferencesFile;
    // The main window's workspace layout the last run left, beside the preferences file; empty when
    // preferences are not kept.
    FileName windowLayoutFile;
    // Gives the main window the layout of the window layout file (the start-up does, once its project is in
    // place); nothing without a window or a file.
    void restoreWindowLayout();
    // Writes the main window's live layout into the window layout file; true without a window, a file or a
    // layout restored by this run (a start that failed before keeps the previous file).
    bool keepWindowLayout();
    // Builds the system statistics text once the render device manager exists; logs otherwise.
    void writeSystemStatistics();
    // A copy of the system statistics text; callable from any thread.
    std::string systemStatistics();
    // Runs the command-line script; its result (or 100 on failure) becomes the return value.
    void runCommandLineScript();
    // Runs the command module of the id with the parameters (or with empty ones) on the message thread; false
    // for an unregistered id, a work pane's id, another thread or a failed command.
    bool executeCommand(int32_t commandId);
    bool executeCommand(int32_t commandId, CommandParameters& parameters);
    // The process-wide module registry.
    ModuleRegistry& moduleRegistry() const;
    // Waits until every queued image is written, then asks the toolkit to quit.
    void quitAfterImageSaves();
    // Set by a command-line render that keeps the message loop running until it quits; a run without a
    // main window otherwise ends right after its start-up.
    std::atomic<bool> keepMessageLoopRunning{false};

    // Number of application objects alive.
    static int32_t instanceCount();

    bool started = false;
    CommandLineOptions* options = nullptr;
    ChangeManager* changeManager = nullptr;
    ProjectManager* projectManager = nullptr;
    Clipboard* clipboard = nullptr;
    IconSet* iconSet = nullptr;
    AppLookAndFeel* lookAndFeel = nullptr;
    Statistics* statistics = nullptr;
    RenderDeviceManager* renderDeviceManager = nullptr;
    RenderTarget* renderTarget = nullptr;
    MaterialPreviewManager* materialPreviewManager = nullptr;
    RenderTargetManager* renderTargetManager = nullptr;
    ScriptManager* scriptManager = nullptr;
    WorkerThreadPool* workerPool = nullptr;
    ShortcutRouter* shortcutRouter = nullptr;
    ModuleLoader* moduleLoader = nullptr;          // runs with a main window and without "no-modules" only
    ModuleDataStore* moduleDataStore = nullptr;    // beside the loader, from the user's state folder
    VeltraWindow* window = nullptr;        // stays null in runs without a user interface
    SpaceNavigator* spaceNavigator = nullptr;
    FileChooser* fileChooser = nullptr;     // the chooser behind the file-chooser service slot
    ApplicationSettingsGraph* applicationSettings = nullptr;
    PreviewSettingsGraph* previewSettings = nullptr;
    // What the device layer reads of the out-of-core preferences: attached to the local preferences from the
    // start-up on, detached at the shut-down before the settings graph goes (the headless default answers
    // outside a run).
    PreferencesOutOfCoreSettings outOfCorePreferences;
    FileName applicationFolder;              // the folder of the running executable
    std::recursive_mutex statisticsLock;     // guards systemStatisticsText
    std::string systemStatisticsText;        // the system statistics XML text, empty until written
    int returnValue = 0;                     // the return value of the process

    // The folder of the plug-in modules: "modules-directory" (or the kept preference) when given, else
    // $XDG_DATA_HOME/veltra/modules (~/.local/share/veltra/modules); the folder of the module data file:
    // $XDG_STATE_HOME/veltra (~/.local/state/veltra). Empty when neither variable nor the home folder is an
    // absolute path.
    static FileName modulesFolder(const std::string& modulesDirectory);
    static FileName userStateFolder();

private:
    // Creates the module loader and the module data store and loads both.
    void loadModules();
    // Sets the return value, shuts down and gives false: the start-up's way of failing.
    bool failStartup(int code);
    // The local preferences node's recent project list without relative or missing files.
    void pruneRecentProjects();
    // The nodes whose preferences are kept: local, OBJ, Alembic and VDB import.
    std::vector<Node*> preferenceNodes() const;
    // Hands the device lists the preferences file gave (active, priority, tonemap) to the device manager, and
    // stores the manager's lists in the local preferences for those it did not give.
    void applyKeptDeviceSettings();
    // The device list preferences the preferences file gave at this start.
    std::vector<AttributeId> keptDeviceSettings_;
    bool windowLayoutRestored_ = false;
};

// The application object, built before main runs.
extern VeltraApp veltraApp;

// "VeltraRender " followed by the version text.
std::string applicationDisplayName();

}  // namespace Veltra
