// The application's start-up and shut-down: the services appear in a fixed order and go in a fixed order,
// and a run without a main window (benchmark, command-line script) does its work inside the start-up.
#include <unistd.h>

#include <FreeImage.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <juce_events/juce_events.h>

#include "api/ApiLogWindowAtShutdown.h"
#include "app/AppServiceFactory.h"
#include "app/ApplicationUndoHistory.h"
#include "app/Clipboard.h"
#include "app/CommandLineOptions.h"
#include "app/ConsoleScriptListener.h"
#include "app/CommandTable.h"
#include "app/IconSetMaker.h"
#include "app/ModuleDataStore.h"
#include "app/ModuleLoader.h"
#include "app/PreferencesFile.h"
#include "app/ApplicationProjectManager.h"
#include "app/CommandLineAutomation.h"
#include "app/CommandLineProject.h"
#include "app/ResourceRecordTable.h"
#include "app/RunEnvironment.h"
#include "app/ScriptManager.h"
#include "app/ShortcutRouter.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "devices/CudaProfiling.h"
#include "devices/CudaRenderDeviceManager.h"
#include "files/ResourceData.h"
#include "foundation/FileLock.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/Sockets.h"
#include "foundation/Version.h"
#include "foundation/WorkerThreadPool.h"
#include "imaging/ExrThreads.h"
#include "imaging/ImageSaving.h"
#include "importers/alembic/AlembicSceneArchive.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "services/FileChooser.h"
#include "nodes/IconSet.h"
#include "nodes/Node.h"
#include "nodes/Statistics.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "vdb/VdbFileVolume.h"

namespace Veltra {

namespace {

constexpr uint64_t kMemoryLogLines = 5000;
constexpr int kImageSavingThreads = 2;

// The importer of the geometry archive graphs' scene archives, registered while the application runs.
AlembicSceneArchiveImporter& sceneArchiveImporter() {
    static AlembicSceneArchiveImporter importer;
    return importer;
}

template <typename Service>
void destroyService(AppServiceFactory& factory, Service*& field) {
    Service* service = field;
    field = nullptr;
    if (service != nullptr) factory.destroy(service);
}

}  // namespace

bool VeltraApp::failStartup(int code) {
    returnValue = code;
    shutdown();
    return false;
}

void VeltraApp::initApplicationFolder() { applicationFolder = appServiceFactory().executableFolder(); }

namespace {

// The variable's value when it is an absolute path, else the home folder's sub-folder; empty without either.
std::filesystem::path userFolder(const char* variable, const char* homeSubfolder) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    return std::filesystem::path(home) / homeSubfolder;
}

}  // namespace

FileName VeltraApp::modulesFolder(const std::string& modulesDirectory) {
    if (!modulesDirectory.empty()) {
        std::error_code ignored;
        return FileName(std::filesystem::absolute(modulesDirectory, ignored).lexically_normal().string());
    }
    const std::filesystem::path data = userFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? FileName() : FileName((data / "veltra" / "modules").string());
}

FileName VeltraApp::userStateFolder() {
    const std::filesystem::path state = userFolder("XDG_STATE_HOME", ".local/state");
    return state.empty() ? FileName() : FileName((state / "veltra").string());
}

void VeltraApp::loadModules() {
    // The data file first: plug-ins may read their data from their start functions.
    moduleDataStore = new ModuleDataStore();
    const FileName state = userStateFolder();
    if (!state.isEmpty()) moduleDataStore->load(state);
    // The command line's folder, else the one kept in the preferences, else the user's own.
    std::string directory = options->modulesDirectory.getValue();
    if (Node* preferences = localPreferences(); directory.empty() && preferences != nullptr)
        directory = preferences->getAttributeValue<std::string>(A_MODULES_DIRECTORY);
    const FileName folder = modulesFolder(directory);
    if (!folder.isEmpty()) {
        moduleLoader = appServiceFactory().createModuleLoader(folder);
        if (moduleLoader != nullptr) moduleLoader->loadModules();
    }
}

bool VeltraApp::startup(std::string& error) {
    AppServiceFactory& factory = appServiceFactory();

    // 1. The argument vector; a verbose run also logs to standard error.
    std::vector<std::string> arguments{"veltra"};
    for (const std::string& parameter : factory.commandLineParameters()) {
        arguments.push_back(parameter);
        if (parameter == "-v" || parameter == "--verbose") logToStdout = 2;
    }
    // 2. and 3.
    setMessageMode(0);
    createSharedEmptyArrays();
    // 4. to 6.
    initApplicationFolder();
    startMemoryLog(kMemoryLogLines);
    startLogging("veltra", applicationFolder.getFullString().c_str());
    logFmt("%s (%u)", applicationDisplayName().c_str(), static_cast<unsigned>(kVersionNumber));
    logLine(std::string());

    // 7. and 8.
    if (instanceCount() != 1) {
        error = "Veltra was instantiated multiple times.";
        logError("%s", error.c_str());
        return false;
    }
    if (started) {
        error = "Tried to start Veltra application multiple times.";
        logError("%s", error.c_str());
        return false;
    }

    // 9. The look-and-feel comes with the user interface; its factory installs it as the toolkit's default.
    started = true;
    initSockets();
    FreeImage_Initialise(FALSE);
    lookAndFeel = factory.createLookAndFeel();
    // The worker count and the render seed that tests and benchmarks set, before the first driver call.
    applyRunEnvironment();

    // 10.
    installResourceRecordBinding();
    // ".vdb" files load as volumes.
    vdb::installVdbVolumeImport();
    if (!loadResourceDataFile(error, applicationFolder)) {
        showMessageBox("Binary Data Failure", "Failed to load binary data:\n" + error, nullptr, MESSAGE_BOX_WARNING);
        return failStartup(kFailureReturnValue);
    }
    // The icon set, from the bound records; the user interface's libraries make it (also for a run without a
    // window: decoding images needs no display).
    if (IconSetMaker makeIconSet = iconSetMaker()) {
        iconSet = makeIconSet();
        AppServices::setIconSet(iconSet);
    }
    // 11. What the program builds from the records (the scripting documentation).
    factory.afterResourcesLoaded();

    // 12. The command line.
    options = new CommandLineOptions();
    if (!options->parse(arguments, error)) {
        if (messageMode() != 0)
            logErrorLine(error);
        else
            factory.showArgumentError(error, options->usageRequested);
        if (!options->usageRequested) return failStartup(kFailureReturnValue);
        shutdown();
        return false;
    }
    // 13. and 14. The display scale and the splash screen of a run with a window.
    factory.prepareDisplay(*options);

    // 15. The main window is wanted unless a benchmark or a script without a user interface runs.
    const bool wantWindow = !options->benchmark.getValue() && (!options->hasScript() || !options->noGui.getValue());

    // 16. and 17. The services.
    changeManager = factory.createChangeManager();
    AppServices::setChangeManager(changeManager);
    SceneArchiveImport::setImporter(&sceneArchiveImporter());
    createApplicationSettings();
    // The device layer reads the out-of-core preferences from here on, before anything can render.
    if (Node* preferences = localPreferences(); changeManager != nullptr && preferences != nullptr)
        outOfCorePreferences.attach(*changeManager, *preferences);
    statistics = factory.createStatistics();
    AppServices::setStatistics(statistics);
    previewSettings = factory.createPreviewSettings();
    clipboard = factory.createClipboard();
    projectManager = factory.createProjectManager();
    AppServices::setProjectManager(projectManager);
    scriptManager = factory.createScriptManager();
    renderTarget = factory.createRenderTarget();
    renderDeviceManager = factory.createRenderDeviceManager(renderTarget);
    setRenderDeviceManager(renderDeviceManager);
    // The kept device selection, before anything can render.
    applyKeptDeviceSettings();
    writeSystemStatistics();
    renderTargetManager = factory.createRenderTargetManager(changeManager, renderTarget);
    AppServices::setRenderTargetManager(renderTargetManager);
    materialPreviewManager = factory.createMaterialPreviewManager();
    if (renderTarget != nullptr) renderTarget->setMaterialPreviewManager(materialPreviewManager);
    shortcutRouter = factory.createShortcutRouter();
    fileChooser = factory.createFileChooser(*this);
    AppServices::setFileChooser(fileChooser);
    spaceNavigator = factory.createSpaceNavigator();
    // The plug-ins add commands and panes: they are loaded before the window builds its menus.
    if (wantWindow && !options->noModules.getValue()) loadModules();
    if (wantWindow) window = factory.createWindow(options->quiet.getValue());

    // 18. The project and the command-line automation. The arguments left after the parse are those besides
    // the program name; without any the project manager keeps its new project.
    if (auto* projects = dynamic_cast<ApplicationProjectManager*>(projectManager)) {
        const int result = runCommandLineAutomation(*projects, *options, !arguments.empty());
        if (result != 0) return failStartup(result);
    } else if (projectManager != nullptr) {
        const int result = openCommandLineProject(*projectManager, *options, !arguments.empty(), error);
        if (result != 0) return failStartup(result);
    }
    // The window's layout of the last run replaces the one the project's workspace was built with.
    restoreWindowLayout();
    // 19. The window takes the keyboard focus unless quiet.
    if (window != nullptr) factory.focusWindow(window, options->quiet.getValue());

    // 20.
    startImageSaving(kImageSavingThreads);
    // EXR files are compressed and decompressed on every processor: this replaces the saving service's
    // count in the library's pool.
    configureExrThreads(factory.processorCount());
    ApplicationUndoHistory& undo = ApplicationUndoHistory::instance();
    AppServices::setUndoHistory(&undo);
    undo.reset();

    // 21. The splash screen goes after its time.
    factory.startupSettled();
    // 22. Half the processors work for the pool.
    workerPool = factory.createWorkerPool(static_cast<unsigned>(std::max(1, factory.processorCount() / 2)));
    sceneArchiveImporter().setWorkerPool(workerPool);

    // 23. The run's work.
    if (options->benchmark.getValue()) {
        runBenchmark(options->scriptArguments());
        shutdown();
        return false;
    }
    if (options->hasScript()) {
        runCommandLineScript();
        if (options->stopAfterScript.getValue() || options->noGui.getValue()) {
            waitForImageSaves();
            shutdown();
            return false;
        }
    }
    // The default keys of the registered commands.
    if (shortcutRouter != nullptr) shortcutRouter->buildMappings(defaultCommandShortcuts());
    return true;
}

void VeltraApp::shutdown() {
    if (!started) return;
    AppServiceFactory& factory = appServiceFactory();

    // The preferences and the window's layout are kept while every service that changes them still exists.
    savePreferences();
    keepWindowLayout();
    // 1. Image saving stops first: every queued image is written to its end.
    started = false;
    ApplicationUndoHistory::instance().release();
    if (AppServices::undoHistory() == &ApplicationUndoHistory::instance()) AppServices::setUndoHistory(nullptr);
    stopImageSaving();

    // 2. Rendering stops: the render threads go now, before anything they read is deleted.
    if (renderTarget != nullptr) renderTarget->stop();
    if (renderDeviceManager != nullptr) renderDeviceManager->stopRendering();

    // 3. The user interface's services.
    destroyService(factory, window);
    destroyService(factory, spaceNavigator);
    if (AppServices::fileChooser() == fileChooser) AppServices::setFileChooser(nullptr);
    destroyService(factory, fileChooser);

    // 4.
    shutdownCudaProfiling();
    closeApiLogWindow();

    // 5. The panes of plug-ins went with the window; their libraries close now.
    destroyService(factory, moduleLoader);
    delete moduleDataStore;
    moduleDataStore = nullptr;
    if (AppServices::projectManager() == projectManager) AppServices::setProjectManager(nullptr);
    destroyService(factory, projectManager);
    destroyService(factory, shortcutRouter);
    if (renderTarget != nullptr) renderTarget->setMaterialPreviewManager(nullptr);
    destroyService(factory, materialPreviewManager);
    if (AppServices::renderTargetManager() == renderTargetManager) AppServices::setRenderTargetManager(nullptr);
    destroyService(factory, renderTargetManager);
    if (Veltra::renderDeviceManager() == renderDeviceManager) setRenderDeviceManager(nullptr);
    destroyService(factory, renderDeviceManager);
    destroyService(factory, renderTarget);
    sceneArchiveImporter().setWorkerPool(nullptr);
    destroyService(factory, workerPool);
    destroyService(factory, scriptManager);
    if (AppServices::statistics() == statistics) AppServices::setStatistics(nullptr);
    destroyService(factory, statistics);
    destroyService(factory, previewSettings);

    // 6. The device layer stops reading the preferences before they go.
    outOfCorePreferences.detach();
    if (applicationSettings != nullptr) {
        if (changeManager != nullptr) changeManager->stopObserving(this);
        destroyService(factory, applicationSettings);
    }

    // 7.
    if (SceneArchiveImport::importer() == &sceneArchiveImporter()) SceneArchiveImport::setImporter(nullptr);
    destroyService(factory, clipboard);
    if (AppServices::changeManager() == changeManager) AppServices::setChangeManager(nullptr);
    destroyService(factory, changeManager);

    // 8. and 9.
    releaseResourceRecords();
    destroyService(factory, lookAndFeel);
    if (AppServices::iconSet() == iconSet) AppServices::setIconSet(nullptr);
    delete iconSet;
    iconSet = nullptr;
    delete options;
    options = nullptr;

    // 10.
    releaseSharedEmptyArrays();
    shutdownSockets();
    stopLogging();
    platformShutdown();
    FreeImage_DeInitialise();
}

void VeltraApp::createApplicationSettings() {
    applicationSettings = appServiceFactory().createApplicationSettings();
    if (applicationSettings == nullptr) return;
    applicationSettings->evaluate(true, true);
    const FileName folder = appServiceFactory().preferencesFolder();
    preferencesFile = folder.isEmpty() ? FileName() : FileName(folder, FileName(kPreferencesFileName));
    windowLayoutFile = folder.isEmpty() ? FileName() : FileName(folder, FileName(kWindowLayoutFileName));
    windowLayoutRestored_ = false;
    keptDeviceSettings_.clear();
    std::vector<TakenPreference> taken;
    if (!preferencesFile.isEmpty()) readPreferencesFile(preferenceNodes(), preferencesFile, &taken);
    for (const TakenPreference& preference : taken)
        if (preference.node == localPreferences() &&
            (preference.id == A_ACTIVE_RENDER_DEVICES_LIST || preference.id == A_RENDER_PRIORITY_LIST ||
             preference.id == A_TONEMAP_RENDER_DEVICES_LIST))
            keptDeviceSettings_.push_back(preference.id);
    Node* preferences = localPreferences();
    if (changeManager != nullptr && preferences != nullptr)
        changeManager->observeItem(preferences, this, ITEM_VALUE_CHANGED, nullptr);
    // The import preference nodes are looked up once, into their service slots, by the graph itself.
    pruneRecentProjects();
}

std::vector<Node*> VeltraApp::preferenceNodes() const {
    return {localPreferences(), objImportPreferences(), alembicImportPreferences(), vdbImportPreferences()};
}

bool VeltraApp::savePreferences() {
    if (preferencesFile.isEmpty() || applicationSettings == nullptr) return true;
    return writePreferencesFile(preferenceNodes(), preferencesFile);
}

namespace {

std::vector<uint32_t> deviceIndices(const Node& preferences, AttributeId id) {
    std::vector<uint32_t> indices;
    if (const auto values = preferences.attributes().attribute(id).getIntArray())
        for (int value : *values)
            if (value >= 0) indices.push_back(static_cast<uint32_t>(value));
    return indices;
}

}  // namespace

void VeltraApp::applyKeptDeviceSettings() {
    auto* devices = dynamic_cast<CudaRenderDeviceManager*>(renderDeviceManager);
    Node* preferences = localPreferences();
    if (devices == nullptr || preferences == nullptr) return;
    const auto kept = [this](AttributeId id) {
        return std::find(keptDeviceSettings_.begin(), keptDeviceSettings_.end(), id) != keptDeviceSettings_.end();
    };
    // Indices of devices this machine does not have are ignored by the manager and stay in the preferences. An
    // empty active list is no selection anyone can render with: files written before the device lists were
    // synchronised at start-up hold three empty lists, and taking them would switch every device off, so such a
    // file is read as one without a selection.
    const std::vector<uint32_t> active = deviceIndices(*preferences, A_ACTIVE_RENDER_DEVICES_LIST);
    const bool selectionKept = kept(A_ACTIVE_RENDER_DEVICES_LIST) && !active.empty();
    if (selectionKept) {
        devices->setActiveDevices(active);
        if (kept(A_RENDER_PRIORITY_LIST))
            devices->setPriorityDevices(deviceIndices(*preferences, A_RENDER_PRIORITY_LIST));
        if (kept(A_TONEMAP_RENDER_DEVICES_LIST))
            devices->setTonemapDevices(deviceIndices(*preferences, A_TONEMAP_RENDER_DEVICES_LIST));
        if (keptDeviceSettings_.size() == 3) return;
    }
    // A first start (or a file without the lists): the preferences take the manager's selection, so that the
    // file written at quit does not switch every device off at the next start.
    saveRenderDeviceConfig(*preferences);
    preferences->evaluate(true, true);
}

void VeltraApp::restoreWindowLayout() {
    windowLayoutRestored_ = window != nullptr && !windowLayoutFile.isEmpty();
    if (windowLayoutRestored_) window->restoreLayout(windowLayoutFile);
}

bool VeltraApp::keepWindowLayout() {
    if (window == nullptr || !windowLayoutRestored_) return true;
    return window->keepLayout(windowLayoutFile);
}

void VeltraApp::pruneRecentProjects() {
    Node* preferences = localPreferences();
    if (preferences == nullptr) return;
    // A missing attribute is reported by the lookup and reads as empty.
    Attribute& attribute = preferences->attributes().attribute(A_RECENT_PROJECT_FILES);
    const RefPtr<ConstRefArray<char const*>> entries = attribute.getStringArray();
    if (!entries) return;
    size_t count = 0;
    std::vector<const char*> kept;
    for (const char* text : *entries) {
        ++count;
        if (text == nullptr) continue;
        const FileName file{std::string(text)};
        std::error_code failure;
        if (file.isAbsolute() && std::filesystem::is_regular_file(file.getFullString(), failure)) kept.push_back(text);
    }
    if (kept.size() == count) return;
    attribute.setStringArray(RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(kept.data(), kept.size())));
    preferences->attributes().markDirty(attribute.changed());
    preferences->evaluate(true, true);
}

void VeltraApp::runCommandLineScript() {
    std::string file;
    options->scriptFile(file);
    const std::vector<std::string> arguments = options->scriptArguments();
    std::string error;
    int result = 0;
    // What the script prints is echoed on standard output; with a main window its status shows in a
    // status-bar item.
    bool succeeded = false;
    if (scriptManager != nullptr) {
        ConsoleScriptListener console;
        succeeded = window != nullptr ? window->runCommandLineScript(*scriptManager, file, arguments, error, result)
                                      : scriptManager->runScriptFile(file, arguments, &console, error, result);
    } else {
        error = UnavailableScriptManager::kErrorText;
        result = -1;
    }
    if (succeeded) {
        returnValue = result;
        return;
    }
    // Shown like every other failure of the command line: on standard error in a run without a window.
    showMessageBoxF("Script Error", MESSAGE_BOX_WARNING, "%s (line: %d)", error.c_str(), result);
    returnValue = kFailureReturnValue;
}

void VeltraApp::quitAfterImageSaves() {
    // Waiting here in a loop of its own would run inside a message callback; the loop around it could then
    // miss the quit and sleep until some unrelated event arrives.
    whenImageSavesFinished([] { juce::JUCEApplicationBase::quit(); });
}

}  // namespace Veltra
