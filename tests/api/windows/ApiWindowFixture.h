// The API window tests' fixture: the look-and-feel, the build's resource records and icon set, a change manager, the undo history and
// the application's project manager in the service slots, and the preferences graph the editor reads. Closes
// the API's windows after each test.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <juce_events/juce_events.h>

#include "ApiHandles.h"
#include "ServiceDoubles.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/services/ResourceRecords.h"
#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiRootNodeGraph.h"
#include "widgets/ResourceIconSet.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace apiwindowtest {

using namespace Veltra;

class ApiWindowTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        ASSERT_TRUE(loadResourceDataFile(
            error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        icons = std::make_unique<ResourceIconSet>();
        previousIcons = AppServices::setIconSet(icons.get());
        services = std::make_unique<testdoubles::ScopedServices>(&changes, &manager, nullptr, &history);
        preferencesGraph = std::make_unique<ApplicationSettingsGraph>();
        history.reset();
    }
    void TearDown() override {
        ApiNodeGraph::closeWindow();
        ApiRootNodeGraph::closeDbWindow(true);
        GuiTest::TearDown();
        history.release();
        preferencesGraph.reset();
        services.reset();
        AppServices::setIconSet(previousIcons);
        icons.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
    }

    // The project's scene, as plug-ins hold it.
    RootNodeGraph& scene() { return *manager.applicationProject()->rootGraph(); }

    // Runs the action on the message thread once the modal loop of the window opened next runs.
    static void whileOpen(std::function<void()> action) { juce::MessageManager::callAsync(std::move(action)); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    ApplicationUndoHistory history;
    ApplicationProjectManager manager;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<ApplicationSettingsGraph> preferencesGraph;
    ResourceRecordSource* previousSource = nullptr;
    std::unique_ptr<ResourceIconSet> icons;
    IconSet* previousIcons = nullptr;
};

}  // namespace apiwindowtest
