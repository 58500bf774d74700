// A work pane: a module that is also the pane's component. It offers its commands to the shortcut router while
// it lives, makes its toolbar (on first use) from the command descriptors of its default toolbar ids, and runs
// every command from its toolbar, its combo boxes and its shortcuts with itself as the command's component
// (parameter 3), then refreshes the toolbar's states. The pane host (WorkPaneComponent) holds one reference.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/Module.h"
#include "app/ShortcutRouter.h"
#include "widgets/ToolbarComboBoxListener.h"

namespace Veltra {

class WorkPaneToolbar;

class WorkPaneModule : public VeltraModule,
                       public juce::Component,
                       public ShortcutHandler,
                       public juce::ToolbarItemFactory,
                       public juce::Button::Listener,
                       public ToolbarComboBoxListener {
public:
    // Named after the descriptor, wants the keyboard focus and registers with the application's shortcut router.
    explicit WorkPaneModule(const VeltraModuleInfo& info);
    // Unregisters from the router; the toolbar goes with the pane.
    ~WorkPaneModule() override;

    // After a project was loaded (ProjectWorkspace::updateAllModules): nothing by default.
    virtual void refreshAfterLoad() {}
    // True when the id is among the pane's command ids.
    bool canHandleCommand(int32_t commandId) override;
    // Runs the command as executeCommand does.
    void handleCommand(int32_t commandId) override;

    // The item factory. All items: the default set without separators and spacers, then -1, -2 and -3 once
    // each. The default set: the pane's default toolbar ids. An item: createToolbarItem with the pane as listener.
    void getAllToolbarItemIds(juce::Array<int>& ids) override;
    void getDefaultItemSet(juce::Array<int>& ids) override;
    juce::ToolbarItemComponent* createItem(int itemId) override;
    // A click on a toolbar item runs the item's command; another button's runs command 0, which is none.
    void buttonClicked(juce::Button* button) override;
    // A combo box's choice runs the chosen item's command.
    void comboBoxChanged(ToolbarComboBox& comboBox) override;

    // The commands the pane handles, and its default toolbar (command ids and -1 separator, -2 spacer,
    // -3 flexible spacer).
    virtual void getCommandIds(juce::Array<int>& ids) = 0;
    virtual void getDefaultToolbarItemIds(juce::Array<int>& ids) = 0;
    // The toolbar item of a command id: for the choice groups 73, 74 and 75 a combo box ("Clay mode",
    // "Subsampling", "Render priority") of their member commands, for any other command a button with its menu
    // label, icons and tooltip. An unregistered id logs "Info for command id %d not found" and gives null. The
    // listener, when given, hears the item's clicks or choices.
    virtual juce::ToolbarItemComponent* createToolbarItem(int commandId, WorkPaneModule* listener);
    // Runs the command with the toolbar's item of the id (null when none) as source and the pane as parameter 3,
    // then updateToolbarState.
    virtual void executeCommand(int32_t commandId);
    // Sets the toggle, enabled and combo states of the toolbar's items.
    virtual void updateToolbarState() = 0;

    // The toolbar; the first call makes it from the default item set and runs updateToolbarState.
    WorkPaneToolbar* toolbar();
    void refreshToolbarState() { updateToolbarState(); }
    // The toolbar's item of the command id; null when there is none (or no toolbar yet). The setters below do
    // nothing for such an id.
    juce::ToolbarItemComponent* findToolbarItem(int commandId) const;
    void setToolbarItemEnabled(int commandId, bool enabled);
    // The toggle state without notification, then the enabled state.
    void setToolbarItemState(int commandId, bool toggled, bool enabled);
    // Selects the item of a toolbar combo box without running its command, then sets the enabled state.
    void setToolbarComboSelection(int commandId, int selectedItemId, bool enabled);
    // The item's tooltip.
    void sendToToolbarItem(int commandId, const juce::String& text);
    // The command's tooltip (see the command table's commandTooltip).
    static juce::String commandTooltip(int32_t commandId);
    // The descriptor as a work pane descriptor; null for a module of another kind.
    const WorkPaneModuleInfo* workPaneInfo() const;
    // The item id of a toolbar item; 0 for any other component.
    static int toolbarItemId(const juce::Component* component);

    int32_t moduleId() const { return moduleInfo().id; }

private:
    std::unique_ptr<WorkPaneToolbar> toolbar_;
};

}  // namespace Veltra
