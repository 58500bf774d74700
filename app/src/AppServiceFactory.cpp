// The default service factory: the toolkit's parameters and the real services of this build.
#include "app/AppServiceFactory.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <juce_events/juce_events.h>

#include "app/Clipboard.h"
#include "app/NodeGraphClipboard.h"
#include "app/PreferencesFile.h"
#include "app/CommandLineOptions.h"
#include "app/FileChoosers.h"
#include "app/ModuleLoader.h"
#include "app/ResourceRecordTable.h"
#include "app/ApplicationProjectManager.h"
#include "app/ScriptManager.h"
#include "app/ShortcutRouter.h"
#include "app/TerminalMessagePresenter.h"
#include "app/VeltraWindow.h"
#include "devices/CudaProgramImages.h"
#include "devices/CudaRenderDeviceManager.h"
#include "files/ResourceData.h"
#include "foundation/MessageBox.h"
#include "foundation/WorkerThreadPool.h"
#include "nodes/ChangeManager.h"
#include "nodes/Statistics.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "nodetypes/services/SettingsServices.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "render/target/RenderTargetSelectionManager.h"

namespace Veltra {

namespace {

// Every service object of the application comes from the create methods of one factory and goes
// back through its matching destroy overload. The versions here build services for a run off the
// display, so those that need a window or an input device answer null. A factory set with
// setAppServiceFactory() takes precedence over the default one, while the two registration slots
// just hold candidates that main() chooses from before installing one. Creating the render device
// manager also publishes its program images and device access to the rest of the program, and
// destroying it withdraws the device access again.
AppServiceFactory defaultFactory;
// Null means that the default factory serves. The three pointers are not owned: nothing here
// deletes a factory, so each has to outlive its use.
AppServiceFactory* installedFactory = nullptr;
AppServiceFactory* registeredDesktopFactory = nullptr;
AppServiceFactory* registeredProgramFactory = nullptr;

// Without a window every message box text reaches the terminal.
TerminalMessagePresenter terminalPresenter;

// Usage and version texts are what the user asked for: they go to standard output as they are.
void writeToStandardOutput(const std::string& text) {
    // One write may take fewer bytes than asked for. If 4 of 10 bytes are taken, the pointer moves
    // on by 4 and the next round offers the remaining 6.
    const char* bytes = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, left);
        // A signal that arrives before a byte was written is no failure, so the same range is
        // tried again.
        if (written < 0 && errno == EINTR) continue;
        // Any other error drops the rest of the text without a message. Zero counts as an end too,
        // as the loop would otherwise spin without progress.
        if (written <= 0) return;
        bytes += written;
        left -= static_cast<size_t>(written);
    }
}

}  // namespace

std::vector<std::string> AppServiceFactory::commandLineParameters() {
    std::vector<std::string> parameters;
    for (const juce::String& parameter : juce::JUCEApplicationBase::getCommandLineParameterArray())
        parameters.push_back(parameter.toStdString());
    return parameters;
}

FileName AppServiceFactory::executableFolder() {
    // The kernel's link names the program's file however it was started: by its bare name through PATH (where the
    // toolkit's answer would be taken relative to the working folder), through a link or by a relative name.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // A failed read gives an empty path and sets the error instead of throwing; the toolkit's
    // answer below is then used.
    if (!error && self.is_absolute()) return FileName(self.parent_path().string());
    return FileName(juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                        .getParentDirectory()
                        .getFullPathName()
                        .toStdString());
}

int AppServiceFactory::processorCount() { return juce::SystemStats::getNumCpus(); }

void AppServiceFactory::afterResourcesLoaded() {}

FileName AppServiceFactory::preferencesFolder() { return userPreferencesFolder(); }

MessageBoxPresenter* AppServiceFactory::messagePresenter() { return &terminalPresenter; }

// Requested usage text goes out bare, so it can be piped or redirected. A genuine argument mistake
// takes the message box route instead.
void AppServiceFactory::showArgumentError(const std::string& text, bool usageRequested) {
    if (usageRequested)
        writeToStandardOutput(text);
    else
        showMessageBox("Argument Error", text, nullptr, MESSAGE_BOX_WARNING);
}

void AppServiceFactory::prepareDisplay(const CommandLineOptions&) {}
void AppServiceFactory::focusWindow(VeltraWindow*, bool) {}
void AppServiceFactory::startupSettled() {}

ChangeManager* AppServiceFactory::createChangeManager() { return new ChangeManager(); }
ApplicationSettingsGraph* AppServiceFactory::createApplicationSettings() { return new ApplicationSettingsGraph(); }
Statistics* AppServiceFactory::createStatistics() { return new Statistics(); }
PreviewSettingsGraph* AppServiceFactory::createPreviewSettings() { return new PreviewSettingsGraph(); }
Clipboard* AppServiceFactory::createClipboard() { return new NodeGraphClipboard(); }
ProjectManager* AppServiceFactory::createProjectManager() { return new ApplicationProjectManager(); }
ScriptManager* AppServiceFactory::createScriptManager() { return new UnavailableScriptManager(); }
RenderTarget* AppServiceFactory::createRenderTarget() { return new RenderTarget(); }
RenderDeviceManager* AppServiceFactory::createRenderDeviceManager(RenderTarget* target) {
    // The devices load their program from the GPU module records of the resource data file.
    // The records are bound into the application's record table (the start-up installs that binding).
    Veltra::CudaProgramImages images{};
    // Image i belongs to the record at kFirstGpuProgram + i, so the records of the GPU programs
    // have to stay contiguous and in the order of the images.
    for (int32_t i = 0; i < Veltra::kGpuModuleRecordCount; ++i) {
        const ResourceRecordEntry& entry = resourceRecordTable[size_t(ResourceRecordIndex::kFirstGpuProgram + i)];
        // The size is clamped before it becomes unsigned: a size of -1 would otherwise turn into
        // 18446744073709551615 bytes.
        images[size_t(i)] = {entry.data, uint64_t(entry.size > 0 ? entry.size : 0)};
    }
    // The images are installed before the manager is constructed, so whatever its constructor sets
    // up already finds them.
    Veltra::setCudaProgramImages(images);
    auto* manager = new CudaRenderDeviceManager(target);
    // The settings get a pointer to the manager's own device access, valid only as long as the
    // manager lives; destroy() takes it back.
    SettingsServices::setDeviceAccess(&manager->deviceAccess());
    return manager;
}

RenderTargetManager* AppServiceFactory::createRenderTargetManager(ChangeManager* changes, RenderTarget* target) {
    // The selection manager is built on references to both, so without either there is none and
    // the caller gets null.
    if (changes == nullptr || target == nullptr) return nullptr;
    return new RenderTargetSelectionManager(*changes, *target);
}

MaterialPreviewManager* AppServiceFactory::createMaterialPreviewManager() { return new MaterialPreviewManager(); }
ShortcutRouter* AppServiceFactory::createShortcutRouter() { return new ShortcutRouter(); }
FileChooser* AppServiceFactory::createFileChooser(VeltraApp& app) { return new ApplicationFileChooser(app); }
SpaceNavigator* AppServiceFactory::createSpaceNavigator() { return nullptr; }
// A null window also tells ApplicationProjectManager::confirmCloseProject() that nobody can be
// asked, so a modified project closes without a question.
VeltraWindow* AppServiceFactory::createWindow(bool) { return nullptr; }

WorkerThreadPool* AppServiceFactory::createWorkerPool(unsigned threadCount) {
    return new WorkerThreadPool(threadCount);
}

AppLookAndFeel* AppServiceFactory::createLookAndFeel() { return nullptr; }

// The overload is chosen by the pointer's static type, and deleting null does nothing, so a
// service that was never created may be passed.
void AppServiceFactory::destroy(ChangeManager* service) { delete service; }
void AppServiceFactory::destroy(ApplicationSettingsGraph* service) { delete service; }
void AppServiceFactory::destroy(Statistics* service) { delete service; }
void AppServiceFactory::destroy(PreviewSettingsGraph* service) { delete service; }
void AppServiceFactory::destroy(Clipboard* service) { delete service; }
void AppServiceFactory::destroy(ProjectManager* service) { delete service; }
void AppServiceFactory::destroy(ScriptManager* service) { delete service; }
void AppServiceFactory::destroy(RenderTarget* service) { delete service; }
void AppServiceFactory::destroy(RenderDeviceManager* service) {
    auto* cuda = dynamic_cast<CudaRenderDeviceManager*>(service);
    // Only this manager's own access is withdrawn, and before the delete that would leave it
    // dangling. If manager A was created and then B, destroying A leaves B's access in place.
    if (cuda != nullptr && SettingsServices::deviceAccess() == &cuda->deviceAccess())
        SettingsServices::setDeviceAccess(nullptr);
    delete service;
}
void AppServiceFactory::destroy(RenderTargetManager* service) { delete service; }
void AppServiceFactory::destroy(MaterialPreviewManager* service) { delete service; }
void AppServiceFactory::destroy(ShortcutRouter* service) { delete service; }
void AppServiceFactory::destroy(FileChooser* service) { delete service; }
void AppServiceFactory::destroy(VeltraWindow* service) { delete service; }
void AppServiceFactory::destroy(WorkerThreadPool* service) { delete service; }
// Nothing to delete, since createSpaceNavigator() above makes none; a factory that does create one
// has to bring its own destroy.
void AppServiceFactory::destroy(SpaceNavigator*) {}
ModuleLoader* AppServiceFactory::createModuleLoader(const FileName& folder) { return new ModuleLoader(folder); }
void AppServiceFactory::destroy(ModuleLoader* service) { delete service; }
void AppServiceFactory::destroy(AppLookAndFeel*) {}

// main() asks for the desktop factory as its first decision, so registration has to happen before
// that. The slot is null from constant initialization, which a registration made during static
// initialization elsewhere therefore survives.
void registerDesktopServiceFactory(AppServiceFactory* factory) { registeredDesktopFactory = factory; }
AppServiceFactory* desktopServiceFactory() { return registeredDesktopFactory; }

void registerProgramServiceFactory(AppServiceFactory* factory) { registeredProgramFactory = factory; }
// Falls back to the default factory, so main() can install the result without a null test.
AppServiceFactory& programServiceFactory() {
    return registeredProgramFactory != nullptr ? *registeredProgramFactory : defaultFactory;
}

bool parametersWantWindow(const std::vector<std::string>& parameters) {
    // The parser expects the program's name in front, which main() has stripped; without
    // parameters it sees just this one entry.
    std::vector<std::string> arguments{"veltra"};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    CommandLineOptions options;
    std::string message;
    // Parameters that do not parse want no window. The message is dropped here, as this is only a
    // trial parse into local options.
    if (!options.parse(arguments, message)) return false;
    return !options.benchmark.getValue() && !options.noGui.getValue() && !options.hasImageOutput();
}

AppServiceFactory& appServiceFactory() { return installedFactory != nullptr ? *installedFactory : defaultFactory; }

// Hands back the factory installed before, so a caller can restore it. Null stands for the default
// factory in both directions.
AppServiceFactory* setAppServiceFactory(AppServiceFactory* factory) {
    AppServiceFactory* previous = installedFactory;
    installedFactory = factory;
    return previous;
}

}  // namespace Veltra
