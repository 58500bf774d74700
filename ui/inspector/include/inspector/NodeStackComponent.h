// The node inspector work pane (module 78): the selected item as a stack of rows in a scrolling viewport,
// following the selection, with collapse-all, expand-all and the inspect commands on its toolbar.
#pragma once

#include <memory>

#include "workspace/WorkPaneModule.h"

namespace Veltra {

class NodeStackViewPortComponent;

class NodeStackComponent : public WorkPaneModule {
public:
    explicit NodeStackComponent(const VeltraModuleInfo& info);
    ~NodeStackComponent() override;

    // The pane factory of module 78.
    static VeltraModule* create(const VeltraModuleInfo& info);

    // Rebuilds the shown stack from new rows; also after a project was loaded.
    void refresh();
    void refreshAfterLoad() override { refresh(); }
    void getCommandIds(juce::Array<int>& ids) override;
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override;
    void updateToolbarState() override {}
    void resized() override;
    void collapseAll();
    void expandAll();

    NodeStackViewPortComponent& viewport() const { return *viewport_; }

private:
    std::unique_ptr<NodeStackViewPortComponent> viewport_;
};

}  // namespace Veltra
