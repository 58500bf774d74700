// The "Scene outliner" work pane (module 79): one tab holding the scene tree of the current project, the edit
// commands routed to it while it has the focus, and its collapse and expand toolbar buttons.
#pragma once

#include <memory>

#include "outliner/OutlineTabComponent.h"
#include "workspace/WorkPaneModule.h"

namespace Veltra {

class NodeGraph;
class NodeItem;
class NodePin;
class SceneOutlinerComponent;

class OutlinerComponent : public WorkPaneModule {
public:
    static const WorkPaneModuleInfo& moduleDescriptor();
    static VeltraModule* create(const VeltraModuleInfo& info);

    // The tree of the current project's scene graph.
    explicit OutlinerComponent(const VeltraModuleInfo& info);
    // The tree of the given root graph (the factory passes the current project's).
    OutlinerComponent(const VeltraModuleInfo& info, NodeGraph* rootGraph);
    ~OutlinerComponent() override;

    void getCommandIds(juce::Array<int>& ids) override;
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override;
    void updateToolbarState() override {}
    void resized() override;

    void collapseAll();
    void expandAll();
    void showItem(NodeItem* item, NodePin* pin);

    SceneOutlinerComponent& getOutliner() { return *outliner; }
    OutlineTabComponent& getTabs() { return tabs; }

private:
    OutlineTabComponent tabs;
    SceneOutlinerComponent* outliner;  // owned by the tab
};

// The current project's scene graph; null without an application project.
NodeGraph* currentSceneGraph();

}  // namespace Veltra
