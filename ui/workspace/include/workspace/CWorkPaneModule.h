// A plug-in's work pane: it makes an exported grid layout, hands it to the plug-in's init function and shows
// it filling the pane; its toolbar holds the plug-in's commands. Destroying the pane destroys the layout
// before the plug-in's cleanup function runs.
#pragma once

#include <cstdint>
#include <vector>

#include "app/CWorkPaneModuleInfo.h"
#include "workspace/WorkPaneModule.h"

namespace Veltra {

class ApiGridLayout;

class CWorkPaneModule : public WorkPaneModule {
public:
    // True from init shows the layout as a visible child; false logs "init function failed for work pane
    // module '%s'" and leaves the pane empty.
    explicit CWorkPaneModule(const CWorkPaneModuleInfo& info);
    // A false cleanup logs "cleanup function failed for work pane module '%s'".
    ~CWorkPaneModule() override;

    // Both the plug-in's toolbar ids.
    void getCommandIds(juce::Array<int>& ids) override;
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override;
    // A button for a plug-in command only ("Info for command id %d not found" otherwise): its menu label, its
    // icon (or icon 26) for both images and the command's tooltip.
    juce::ToolbarItemComponent* createToolbarItem(int commandId, WorkPaneModule* listener) override;
    void updateToolbarState() override {}
    // The layout takes the pane's size.
    void resized() override;

    ApiGridLayout* layout() const { return layout_; }

    // The maker behind plug-in pane descriptors, installed while a run has a window.
    static VeltraModule* create(const CWorkPaneModuleInfo& info);

private:
    PluginPaneInitFunction init_;
    PluginPaneCleanupFunction cleanup_;
    ApiGridLayout* layout_ = nullptr;
    std::vector<int32_t> toolbarIds_;
};

}  // namespace Veltra
