// The inspector tests' fixture: the look-and-feel, a change manager, the application's undo history and a
// project in the service slots, the build's icons and image records, a scene graph to fill and the inspector
// pane (or a lone container) that follows its selection.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "app/UndoAction.h"
#include "app/Module.h"
#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "inspector/NodeStackComponent.h"
#include "inspector/NodeStackContainerComponent.h"
#include "inspector/NodeStackData.h"
#include "inspector/NodeStackItemComponent.h"
#include "inspector/NodeStackViewPortComponent.h"
#include "services/AppServices.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/services/ResourceRecords.h"
#include "widgets/ResourceIconSet.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace inspectortest {

using namespace Veltra;

// An animator that leaves the value as it is.
class StillAnimator : public AttributeAnimator {
public:
    // The attribute passed in is left untouched, so a test can mark a value as animated while its
    // rows and screenshots keep showing the stored number.
    void apply(const float&, bool, Attribute&) override {}
    std::pair<float, float> timeSpan() const override { return {0.0f, 1.0f}; }
    uint32_t changeCount(float, float) const override { return 1; }
    void writeXml(std::ostream&, uint32_t, const char*) const override {}
};

class CurrentProject : public ProjectManager {
public:
    // Not owned. It points at the fixture's project between SetUp and TearDown and is null outside
    // that span.
    Project* project = nullptr;
    Project* currentProject() override { return project; }
};

class InspectorTest : public testsupport::GuiTest {
protected:
    // The service slots are filled first, so the preferences graph and the project are built with
    // them in place. The history is reset once the project exists, because some tests compare
    // undoSteps() with absolute counts.
    void SetUp() override {
        GuiTest::SetUp();
        services = std::make_unique<testdoubles::ScopedServices>(&changes, &projects, nullptr, &history);
        preferencesGraph = std::make_unique<ApplicationSettingsGraph>();
        project = std::make_unique<ApplicationProject>();
        projects.project = project.get();
        history.reset();
        // Read before the binding is installed, so that TearDown can put back the source that was
        // there before this test.
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        // The loader gets the folder that holds the resource file, not the file itself. A failure
        // here skips the test body, but TearDown still runs.
        ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        icons = std::make_unique<ResourceIconSet>();
        // The slot holds a bare pointer to a set this fixture owns, hence TearDown puts the
        // previous set back before it frees the icons.
        previousIcons = AppServices::setIconSet(icons.get());
    }
    // Roughly SetUp backwards. The pane and the container go first, so neither has to follow the
    // cleared selection, and the selection is emptied while the project that holds its nodes still
    // exists.
    void TearDown() override {
        GuiTest::TearDown();
        pane.reset();
        container.reset();
        changes.clearSelection();
        projects.project = nullptr;
        project.reset();
        history.release();
        preferencesGraph.reset();
        AppServices::setIconSet(previousIcons);
        icons.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
        services.reset();
        // The measure is static, so one installed by a test would otherwise carry over into the
        // next.
        NodeStackItemComponent::setTextMeasure(nullptr);
    }

    RootNodeGraph& root() { return *project->rootGraph(); }
    Node* add(NodeType type, const char* name, NodeGraph* into = nullptr) {
        return (into != nullptr ? into : &root())->createNode(type, 0, name, false, true, {0, 0});
    }
    // Replaces the whole selection with this one item and an empty pin list.
    void select(NodeItem* item) { changes.setSelection({item}, {}, false, true); }

    // A lone container, 400 wide, showing the selection.
    NodeStackContainerComponent& makeContainer(int width = 400) {
        container = std::make_unique<NodeStackContainerComponent>();
        container->setSize(width, 0);
        container->resized();
        return *container;
    }
    NodeStackComponent& makePane() {
        pane.reset(static_cast<NodeStackComponent*>(NodeStackComponent::create(paneInfo)));
        return *pane;
    }
    NodeStackContainerComponent& paneContainer() { return pane->viewport().container(); }
    NodeStackItemComponent& rootRow() {
        // The lone container wins when both exist. One of the two must have been made and
        // something must be selected, since the root row is null for an empty selection.
        NodeStackContainerComponent& shown = container != nullptr ? *container : paneContainer();
        return *shown.rootRow();
    }
    // The child row at the index of the row.
    static NodeStackItemComponent& child(NodeStackItemComponent& row, size_t index) {
        return *row.childRows().at(index);
    }
    // The child row of the row that shows the pin; null when none does.
    static NodeStackItemComponent* rowOfPin(NodeStackItemComponent& row, const NodePin* pin) {
        // Looks at direct children only; to reach a deeper pin, pass the row of the node that owns
        // it.
        for (const auto& childRow : row.childRows())
            if (childRow->data().pin() == pin) return childRow.get();
        return nullptr;
    }
    // The undo steps on the history: each group starts with an action marked as its start.
    size_t undoSteps() const {
        // Actions flagged start, plain, plain, start count as 2 steps. An undone step no longer
        // counts.
        size_t steps = 0;
        for (const RefPtr<UndoAction>& action : history.undoList())
            if (action->groupStart) ++steps;
        return steps;
    }

    // Members are destroyed in reverse order, so the services, which hold pointers to the change
    // manager, projects and history, are declared after them.
    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    CurrentProject projects;
    ApplicationUndoHistory history;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<ApplicationSettingsGraph> preferencesGraph;
    std::unique_ptr<ApplicationProject> project;
    std::unique_ptr<ResourceIconSet> icons;
    IconSet* previousIcons = nullptr;
    ResourceRecordSource* previousSource = nullptr;
    // Test-only pane information with its own id, 9078; the application's descriptor has id 78 and
    // is tested separately in the pane tests.
    WorkPaneModuleInfo paneInfo{9078, FileName(), &NodeStackComponent::create, 1, "Node inspector",
                                "Node inspector", false, false};
    std::unique_ptr<NodeStackContainerComponent> container;
    std::unique_ptr<NodeStackComponent> pane;
};

}  // namespace inspectortest
