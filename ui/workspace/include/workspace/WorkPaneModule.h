// A running work pane module: its own component (the pane's content), its command ids, its toolbar with the item
// factory that fills it, and the refresh of its content. The pane host (WorkPaneComponent) holds one reference;
// the module owns its toolbar and deletes it when it goes.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/Module.h"
#include "widgets/ToolbarComboBoxListener.h"

namespace Veltra {

class WorkPaneToolbar;

class WorkPaneModule : public VeltraModule,
                       public juce::Component,
                       public juce::ToolbarItemFactory,
                       public ToolbarComboBoxListener {
public:
    explicit WorkPaneModule(const VeltraModuleInfo& info);
    ~WorkPaneModule() override;

    // The descriptor as a work pane descriptor; null for a module of another kind.
    const WorkPaneModuleInfo* workPaneInfo() const;
    int32_t moduleId() const { return moduleInfo().id; }

    // The commands the pane offers, and the toolbar items it shows by default (commands and the toolbar's
    // special ids -1 separator, -2 spacer, -3 flexible spacer).
    virtual void getCommandIds(juce::Array<int>& ids) = 0;
    virtual void getDefaultToolbarItemIds(juce::Array<int>& ids) = 0;
    // True when the id is among the pane's command ids.
    virtual bool canHandleCommand(int32_t commandId);
    // Runs the command for the pane: the registered command with the module's component as parameter 3.
    virtual void handleCommand(int32_t commandId);

    // The item factory: the default set is the default toolbar ids in order; all ids are those without the
    // special ids, followed by -1, -2 and -3. An item is an icon button of the command's descriptor that runs
    // the command; an id that names no command gives no item.
    void getAllToolbarItemIds(juce::Array<int>& ids) override;
    void getDefaultItemSet(juce::Array<int>& ids) override;
    juce::ToolbarItemComponent* createItem(int itemId) override;

    // The toolbar, made on the first call from the default item set, after which updateToolbarState runs.
    WorkPaneToolbar* getToolbar();
    // Refreshes the toggle and enabled states of the toolbar's buttons.
    virtual void updateToolbarState() = 0;
    void refreshToolbarState() { updateToolbarState(); }
    // Rebuilds the content after the scene's file-backed attributes were reloaded; nothing by default.
    virtual void refreshContent() {}

    // A toolbar combo box's choice runs the command of the chosen item's id.
    void toolbarComboBoxChanged(ToolbarComboBox& comboBox) override;

private:
    std::unique_ptr<WorkPaneToolbar> toolbar_;
};

}  // namespace Veltra
