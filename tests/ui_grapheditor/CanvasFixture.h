// The canvas tests' fixture: the look-and-feel, a change manager and project in the service slots, project
// settings and local preferences in a settings graph of their own, and a scene graph shown by a panel.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "grapheditor/NodeGraphEditorPanel.h"
#include "grapheditor/NodeItemComponent.h"
#include "guitestsupport/GuiTest.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace canvastest {

using namespace Veltra;

// Sets up the services, settings nodes and empty scene that a canvas test works on, and puts the
// earlier local preferences back at the end. Tests fill root through add(), then makePanel()
// builds a panel on that graph and box() finds an item's component in it.
class CanvasTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Both nodes go into settings and not into root, so the scene starts empty and a test can
        // count root's items.
        settingsNode = settings.createNode(NT_PROJECT_SETTINGS, 0, "settings", false, false, {0, 0});
        preferences = settings.createNode(NT_LOCAL_APP_PREFS, 0, "prefs", false, false, {0, 0});
        projects.project.projectSettingsNode = settingsNode;
        previousPreferences = AppServices::setLocalPreferences(preferences);
    }
    void TearDown() override {
        GuiTest::TearDown();
        // The panel goes first, so the test's preferences node stays installed for as long as a
        // panel exists.
        panel.reset();
        AppServices::setLocalPreferences(previousPreferences);
    }

    Node* add(NodeType type, const char* name, float x, float y, NodeGraph* into = nullptr) {
        return (into != nullptr ? into : &root)->createNode(type, 0, name, false, false, {x, y});
    }
    NodeGraphEditorPanel& makePanel(int width = 800, int height = 600) {
        panel = std::make_unique<NodeGraphEditorPanel>(nullptr, &root);
        panel->setSize(width, height);
        return *panel;
    }
    // Needs a panel first, and an item that the panel has a component for.
    NodeItemComponent& box(NodeItem* item) { return *panel->componentOf(item); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    // Holds the addresses of changes and projects, so it is declared after both and destroyed
    // before them.
    testdoubles::ScopedServices services{&changes, &projects};
    RootNodeGraph settings{standardGraphInfo(), "Settings", kCurrentSceneVersion};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    Node* settingsNode = nullptr;
    Node* preferences = nullptr;
    Node* previousPreferences = nullptr;
    std::unique_ptr<NodeGraphEditorPanel> panel;
};

}  // namespace canvastest
