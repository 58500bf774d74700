// The application object's start-up and shut-down run in the test process, with a service factory that
// records every creation and deletion (and hands out doubles where a test needs to see inside), a temporary
// application folder holding the resource data file, and the message presenter, message mode, log folder
// and verbosity restored afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppServiceFactory.h"
#include "app/ResourceRecordTable.h"
#include "app/Clipboard.h"
#include "app/VeltraWindow.h"
#include "apptestsupport/RecordingWindow.h"
#include "apptestsupport/ScriptedScriptManager.h"
#include "foundation/MessageBox.h"
#include "render/device/RenderDeviceManager.h"
#include "rendertestsupport/FakeRenderDevice.h"
#include "testsupport/TempDir.h"

namespace startuptest {

// A device with the name, compute model and remoteness a test gives it.
class NamedDevice : public testsupport::FakeRenderDevice {
public:
    NamedDevice(uint32_t index, std::string name, int32_t model, bool remote)
        : FakeRenderDevice(index), name_(std::move(name)), model_(model), remote_(remote) {}
    std::string name() const override { return name_; }
    int32_t deviceComputeModel() const override { return model_; }
    bool isRemote() const override { return remote_; }

private:
    std::string name_;
    int32_t model_;
    bool remote_;
};

// A manager of the given devices, all active; stopRendering is reported to the callback.
class ListedDeviceManager : public Veltra::RenderDeviceManager {
public:
    std::vector<std::unique_ptr<NamedDevice>> devices;
    std::function<void()> onStopRendering;

    uint32_t deviceCount() const override { return static_cast<uint32_t>(devices.size()); }
    Veltra::RenderDevice* device(uint32_t index) const override {
        return index < devices.size() ? devices[index].get() : nullptr;
    }
    uint32_t activeDeviceCount(uint32_t* failedCount) const override {
        if (failedCount != nullptr) *failedCount = 0;
        return deviceCount();
    }
    bool isDeviceUsedForTonemapping(uint32_t) const override { return true; }
    void startRenderThreads() override {}
    void stopRendering() override {
        if (onStopRendering) onStopRendering();
    }
};

class EmptyClipboard : public Veltra::Clipboard {
public:
    void copyItems(const std::vector<Veltra::NodeItem*>&) override {}
    bool ownsPasteboard() override { return false; }
    Veltra::NodeGraph* graphToPaste() override { return nullptr; }
    bool holdsSingleItem() override { return false; }
    Veltra::NodeGraph* sourceGraph() override { return nullptr; }
    Veltra::PinConnectionList externalConnections() override { return {}; }
};

// Also records what the start-up and the shut-down ask of the window's layout.
class WindowDouble : public apptestsupport::RecordingWindow {
public:
    std::vector<std::string>* layoutCalls = nullptr;  // "restore <file>" and "keep <file>", in their order

    void restoreLayout(const FileName& file) override {
        if (layoutCalls != nullptr) layoutCalls->push_back("restore " + file.getFullString());
    }
    bool keepLayout(const FileName& file) override {
        if (layoutCalls != nullptr) layoutCalls->push_back("keep " + file.getFullString());
        return true;
    }
};

class RecordingFactory : public Veltra::AppServiceFactory {
public:
    std::vector<std::string> parameters;
    FileName folder;
    int processors = 6;
    // What the doubles hand out and what they saw.
    bool makeWindowAndClipboard = false;
    bool scriptSucceeds = true;
    int scriptResult = 0;
    std::vector<apptestsupport::ScriptedScriptManager::Run> scriptRuns;
    std::vector<std::pair<std::string, std::string>> deviceNames;  // name, "remote" or a compute model
    bool realDevices = false;  // the application's own device manager in place of the listed doubles
    std::function<void(Veltra::ApplicationSettingsGraph&)> prepareSettings;
    std::function<void()> onStopRendering;
    // "+Kind" for each creation asked for (also those that give null), "-Kind" for each deletion.
    std::vector<std::string> events;

    // The calls of the after-resources step, and how many events came before the first one.
    int afterResourcesCalls = 0;
    size_t eventsBeforeAfterResources = 0;

    // Where the run keeps its preferences: nowhere unless a test asks for the user's folder (which it points
    // into a temporary folder of its own).
    bool keepPreferences = false;
    FileName preferencesFolder() override {
        return keepPreferences ? AppServiceFactory::preferencesFolder() : FileName();
    }

    std::vector<std::string> commandLineParameters() override { return parameters; }
    FileName executableFolder() override { return folder; }
    int processorCount() override { return processors; }
    void afterResourcesLoaded() override {
        if (afterResourcesCalls++ == 0) eventsBeforeAfterResources = events.size();
        // The data file of the tests has no benchmark script; a benchmark run needs one.
        static const char kBenchmark[] = "return 0";
        Veltra::ResourceRecordEntry& benchmark =
            Veltra::resourceRecordTable[Veltra::ResourceRecordIndex::kBenchmarkScript];
        if (benchmark.data == nullptr)
            benchmark = {reinterpret_cast<const unsigned char*>(kBenchmark), static_cast<int32_t>(sizeof kBenchmark - 1)};
    }

    Veltra::ChangeManager* createChangeManager() override { return made("ChangeManager", AppServiceFactory::createChangeManager()); }
    Veltra::ApplicationSettingsGraph* createApplicationSettings() override;
    Veltra::Statistics* createStatistics() override { return made("Statistics", AppServiceFactory::createStatistics()); }
    Veltra::PreviewSettingsGraph* createPreviewSettings() override {
        return made("PreviewSettings", AppServiceFactory::createPreviewSettings());
    }
    Veltra::Clipboard* createClipboard() override {
        return made<Veltra::Clipboard>("Clipboard", makeWindowAndClipboard ? new EmptyClipboard : nullptr);
    }
    Veltra::ProjectManager* createProjectManager() override {
        return made("ProjectManager", AppServiceFactory::createProjectManager());
    }
    Veltra::ScriptManager* createScriptManager() override;
    Veltra::RenderTarget* createRenderTarget() override { return made("RenderTarget", AppServiceFactory::createRenderTarget()); }
    Veltra::RenderDeviceManager* createRenderDeviceManager(Veltra::RenderTarget* target) override;
    Veltra::RenderTargetManager* createRenderTargetManager(Veltra::ChangeManager* changes,
                                                           Veltra::RenderTarget* target) override {
        return made("RenderTargetManager", AppServiceFactory::createRenderTargetManager(changes, target));
    }
    Veltra::MaterialPreviewManager* createMaterialPreviewManager() override {
        return made("MaterialPreviewManager", AppServiceFactory::createMaterialPreviewManager());
    }
    Veltra::ShortcutRouter* createShortcutRouter() override {
        return made("ShortcutRouter", AppServiceFactory::createShortcutRouter());
    }
    Veltra::FileChooser* createFileChooser(Veltra::VeltraApp& app) override {
        return made("FileChooser", AppServiceFactory::createFileChooser(app));
    }
    Veltra::SpaceNavigator* createSpaceNavigator() override {
        return made("SpaceNavigator", AppServiceFactory::createSpaceNavigator());
    }
    // The folders the start-up made module loaders for (not among the events).
    std::vector<std::string> moduleFolders;
    Veltra::ModuleLoader* createModuleLoader(const FileName& folder) override {
        moduleFolders.push_back(folder.getFullString());
        return AppServiceFactory::createModuleLoader(folder);
    }
    // What the window doubles were asked of their layouts (not among the events).
    std::vector<std::string> layoutCalls;
    Veltra::VeltraWindow* createWindow(bool quiet) override {
        WindowDouble* window = makeWindowAndClipboard ? new WindowDouble : nullptr;
        if (window != nullptr) window->layoutCalls = &layoutCalls;
        return made<Veltra::VeltraWindow>(quiet ? "Window quiet" : "Window", window);
    }
    WorkerThreadPool* createWorkerPool(unsigned threadCount) override {
        return made("WorkerPool " + std::to_string(threadCount), AppServiceFactory::createWorkerPool(threadCount));
    }

    void destroy(Veltra::ChangeManager* s) override { gone("ChangeManager", s); }
    void destroy(Veltra::ApplicationSettingsGraph* s) override { gone("ApplicationSettings", s); }
    void destroy(Veltra::Statistics* s) override { gone("Statistics", s); }
    void destroy(Veltra::PreviewSettingsGraph* s) override { gone("PreviewSettings", s); }
    void destroy(Veltra::Clipboard* s) override { gone("Clipboard", s); }
    void destroy(Veltra::ProjectManager* s) override { gone("ProjectManager", s); }
    void destroy(Veltra::ScriptManager* s) override;
    void destroy(Veltra::RenderTarget* s) override { gone("RenderTarget", s); }
    void destroy(Veltra::RenderDeviceManager* s) override { gone("RenderDeviceManager", s); }
    void destroy(Veltra::RenderTargetManager* s) override { gone("RenderTargetManager", s); }
    void destroy(Veltra::MaterialPreviewManager* s) override { gone("MaterialPreviewManager", s); }
    void destroy(Veltra::ShortcutRouter* s) override { gone("ShortcutRouter", s); }
    void destroy(Veltra::FileChooser* s) override { gone("FileChooser", s); }
    void destroy(Veltra::VeltraWindow* s) override { gone("Window", s); }
    void destroy(WorkerThreadPool* s) override { gone("WorkerPool", s); }

    std::vector<std::string> creations() const;
    std::vector<std::string> deletions() const;

private:
    template <typename T>
    T* made(const std::string& kind, T* service) {
        events.push_back("+" + kind);
        return service;
    }
    template <typename T>
    void gone(const std::string& kind, T* service) {
        events.push_back("-" + kind);
        AppServiceFactory::destroy(service);
    }
};

// Installs the factory; the application folder holds a copy of the build's resource data file.
class StartupTest : public ::testing::Test {
protected:
    StartupTest();
    ~StartupTest() override;

    // Runs the start-up with the parameters.
    bool start(const std::vector<std::string>& parameters);

    struct Shown {
        std::string title, text;
    };
    class RecordingPresenter : public MessageBoxPresenter {
    public:
        std::vector<Shown> shown;
        // The yes/no/cancel questions, each answered with its default unless an answer is set.
        std::vector<Shown> questions;
        int yesNoCancelAnswer = -1;
        void show(const std::string& title, const std::string& text, juce::Component*, int) override {
            shown.push_back({title, text});
        }
        int askYesNoCancel(const std::string& title, const std::string& text, int defaultAnswer, juce::Component*,
                           const std::string&, const std::string&, const std::string&) override {
            questions.push_back({title, text});
            return yesNoCancelAnswer >= 0 ? yesNoCancelAnswer : defaultAnswer;
        }
    };

    testsupport::TempDir folder;
    RecordingFactory factory;
    RecordingPresenter presenter;
    std::string error;

private:
    Veltra::AppServiceFactory* previousFactory_;
    MessageBoxPresenter* previousPresenter_;
    int previousMode_;
    int previousLogToStdout_;
};

// The start-up as a member of another fixture (the window tests): its members reachable from that fixture.
struct StartupHarness : StartupTest {
    void TestBody() override {}
    using StartupTest::error;
    using StartupTest::factory;
    using StartupTest::presenter;
    using StartupTest::start;
};

}  // namespace startuptest
