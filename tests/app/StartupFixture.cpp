// The recording service factory and the start-up fixture.
#include "StartupFixture.h"

#include <filesystem>

#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"

using namespace Veltra;

namespace startuptest {

ApplicationSettingsGraph* RecordingFactory::createApplicationSettings() {
    ApplicationSettingsGraph* graph = AppServiceFactory::createApplicationSettings();
    if (prepareSettings) prepareSettings(*graph);
    return made("ApplicationSettings", graph);
}

ScriptManager* RecordingFactory::createScriptManager() {
    auto* scripts = new apptestsupport::ScriptedScriptManager();
    scripts->succeeds = scriptSucceeds;
    scripts->result = scriptResult;
    scripts->error = "attempt to call a nil value";
    scripts->errorLine = 12;
    return made<ScriptManager>("ScriptManager", scripts);
}

RenderDeviceManager* RecordingFactory::createRenderDeviceManager(RenderTarget* target) {
    if (realDevices) return made("RenderDeviceManager", AppServiceFactory::createRenderDeviceManager(target));
    auto* manager = new ListedDeviceManager();
    for (const auto& [name, kind] : deviceNames) {
        const uint32_t index = static_cast<uint32_t>(manager->devices.size());
        const bool remote = kind == "remote";
        manager->devices.push_back(std::make_unique<NamedDevice>(index, name, remote ? 0 : std::stoi(kind), remote));
    }
    manager->onStopRendering = [this] {
        events.push_back("stopRendering");
        if (onStopRendering) onStopRendering();
    };
    return made<RenderDeviceManager>("RenderDeviceManager", manager);
}

void RecordingFactory::destroy(ScriptManager* s) {
    if (auto* scripted = dynamic_cast<apptestsupport::ScriptedScriptManager*>(s)) scriptRuns = scripted->runs;
    gone("ScriptManager", s);
}

std::vector<std::string> RecordingFactory::creations() const {
    std::vector<std::string> result;
    for (const std::string& event : events)
        if (event[0] == '+') result.push_back(event.substr(1));
    return result;
}

std::vector<std::string> RecordingFactory::deletions() const {
    std::vector<std::string> result;
    for (const std::string& event : events)
        if (event[0] == '-') result.push_back(event.substr(1));
    return result;
}

StartupTest::StartupTest()
    : previousFactory_(setAppServiceFactory(&factory)),
      previousPresenter_(setMessageBoxPresenter(&presenter)),
      previousMode_(messageMode()),
      previousLogToStdout_(logToStdout) {
    std::filesystem::copy_file(VELTRA_RESOURCE_FILE, folder / "veltra.dat");
    factory.folder = FileName(folder.str());
    setLogFileFolder(folder.str());
    veltraApp.returnValue = 0;
}

StartupTest::~StartupTest() {
    veltraApp.shutdown();
    veltraApp.returnValue = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(veltraApp.statisticsLock);
        veltraApp.systemStatisticsText.clear();
    }
    setLogFileFolder(std::string());
    logToStdout = previousLogToStdout_;
    setMessageMode(previousMode_);
    setMessageBoxPresenter(previousPresenter_);
    setAppServiceFactory(previousFactory_);
}

bool StartupTest::start(const std::vector<std::string>& parameters) {
    factory.parameters = parameters;
    return veltraApp.startup(error);
}

}  // namespace startuptest
