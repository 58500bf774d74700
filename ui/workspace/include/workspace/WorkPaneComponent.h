// The frame around one running work pane module: the title bar with its drag handle, the module's toolbar along
// one of the four sides and the module's component in the rest. Panes of the docked workspace and of undocked
// windows know their workspace; panes built outside one (the exported node graph window) have none.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "workspace/PropertyTreeSerializable.h"

namespace Veltra {

class LayoutReadBudget;
class ProjectWorkspaceComponent;
class WorkPaneModule;
class WorkPaneTitleComponent;
class WorkPaneToolbar;

// Where the toolbar sits; any other value is laid out as top.
enum ToolbarPlacement : int32_t { kToolbarLeft = 1, kToolbarRight = 2, kToolbarTop = 3, kToolbarBottom = 4 };

class WorkPaneComponent : public juce::Component, public PropertyTreeSerializable {
public:
    // A pane around a new instance of the registered work pane module; an id that names none logs
    // "cannot create a work pane module for id %d" and gives an empty pane.
    WorkPaneComponent(ProjectWorkspaceComponent* workspace, int32_t moduleId, int32_t toolbarPlacement);
    ~WorkPaneComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The pane's entry of the layout file: pluginId, toolbarPlacement, toolbarItems and, when the module offers
    // items that are not on the toolbar, hiddenToolbarItems.
    boost::property_tree::ptree serialize() const override;
    // A pane built from its layout file entry; null after one logged line when the entry is incomplete, names no
    // registered work pane module or passes a bound of the budget.
    static WorkPaneComponent* deserialize(ProjectWorkspaceComponent* workspace,
                                          const boost::property_tree::ptree& element,
                                          LayoutReadBudget* budget = nullptr);

    WorkPaneModule* module() const { return module_.get(); }
    int32_t moduleId() const;
    ProjectWorkspaceComponent* workspace() const { return workspace_; }
    int32_t toolbarPlacement() const { return toolbarPlacement_; }
    WorkPaneTitleComponent* titleComponent() const { return title_.get(); }
    WorkPaneToolbar* toolbar() const { return toolbar_; }

    // Stores the placement, turns the toolbar vertical for left and right, lays out again.
    void setToolbarPlacement(int32_t placement);
    void updateToolbarOrientation();
    // The text shown in square brackets after the title ("maximized" while maximised).
    void setTitleInfo(const juce::String& info);
    // Runs the toolbar customisation dialog modally with the toolbar in editing mode; customising holds while
    // it is open.
    void customiseToolbar();
    // Drops the module, deletes the title bar and forgets the toolbar.
    void releaseModule();

    bool customising = false;

private:
    static bool isVerticalPlacement(int32_t placement) { return placement == kToolbarLeft || placement == kToolbarRight; }

    ProjectWorkspaceComponent* workspace_;
    std::unique_ptr<WorkPaneTitleComponent> title_;
    int32_t toolbarPlacement_;
    WorkPaneToolbar* toolbar_ = nullptr;
    RefPtr<WorkPaneModule> module_;
    int32_t requestedModuleId_;
};

}  // namespace Veltra
