// The work pane module base: its registration for shortcuts, the toolbar item factory with the choice-group
// combo boxes, and the running of commands for the pane.
#include "workspace/WorkPaneModule.h"

#include "app/CommandTable.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "nodes/IconSet.h"
#include "widgets/MyToolbarButton.h"
#include "widgets/ToolbarComboBox.h"
#include "widgets/WorkPaneToolbar.h"

namespace Veltra {

namespace {

// The icon set's image of the id (its fallback, with "Unknown icon ID %d", for an id outside it); an empty
// image while there is no icon set.
juce::Image toolbarCommandIcon(int32_t iconId) {
    const juce::Image* image = iconImage(iconId);
    return image != nullptr ? *image : juce::Image();
}

// The name of a choice group's combo box; null for any other id.
const char* choiceGroupBoxName(int commandId) {
    // A non-null name is what makes createToolbarItem build a combo box for an id; any id that
    // falls to the default gets a plain button. A new choice group therefore needs a case here.
    switch (commandId) {
        case kClayModeGroupCommand: return "Clay mode";
        case kSubsampleModeGroupCommand: return "Subsampling";
        case kRenderPriorityGroupCommand: return "Render priority";
        default: return nullptr;
    }
}

}  // namespace

// Registers the pane itself as a shortcut handler, so the destructor has to take the same pointer
// out again. Both steps are skipped while there is no router.
WorkPaneModule::WorkPaneModule(const VeltraModuleInfo& info) : VeltraModule(info) {
    setName(juce::String::fromUTF8(info.name.c_str()));
    setWantsKeyboardFocus(true);
    if (veltraApp.shortcutRouter != nullptr) veltraApp.shortcutRouter->addHandler(this);
}

// The toolbar's items came from this factory: the toolbar goes with the pane.
WorkPaneModule::~WorkPaneModule() {
    if (veltraApp.shortcutRouter != nullptr) veltraApp.shortcutRouter->removeHandler(this);
    // The items hold this pane as their listener, so they are destroyed here, while the pane's
    // listener bases still exist.
    toolbar_.reset();
}

// Null when the module was registered with a plain VeltraModuleInfo, so callers must check the
// result.
const WorkPaneModuleInfo* WorkPaneModule::workPaneInfo() const {
    return dynamic_cast<const WorkPaneModuleInfo*>(&moduleInfo());
}

// The ids are collected anew on each call, so a pane whose command list changes needs no cache
// refreshed.
bool WorkPaneModule::canHandleCommand(int32_t commandId) {
    juce::Array<int> ids;
    getCommandIds(ids);
    return ids.contains(commandId);
}

void WorkPaneModule::handleCommand(int32_t commandId) { executeCommand(commandId); }

// Builds the customisation palette from the default set: special ids are dropped there, since a
// bar may repeat them, and the three spacing items are then added once at the end. Defaults of A,
// separator, B give A, B, separator, spacer, flexible spacer. A command outside the default set is
// not offered.
void WorkPaneModule::getAllToolbarItemIds(juce::Array<int>& ids) {
    juce::Array<int> defaults;
    getDefaultItemSet(defaults);
    for (int id : defaults)
        if (!WorkPaneToolbar::isSpecialItemId(id)) ids.add(id);
    ids.add(separatorBarId);
    ids.add(spacerId);
    ids.add(flexibleSpacerId);
}

void WorkPaneModule::getDefaultItemSet(juce::Array<int>& ids) { getDefaultToolbarItemIds(ids); }

juce::ToolbarItemComponent* WorkPaneModule::createItem(int itemId) { return createToolbarItem(itemId, this); }

// Returns a new component that the caller takes over, or null with a log entry when the registry
// does not know the id. With a null listener the item is built the same way but reports its clicks
// to no pane.
juce::ToolbarItemComponent* WorkPaneModule::createToolbarItem(int commandId, WorkPaneModule* listener) {
    const VeltraCommandInfo* info = ModuleRegistry::instance().findCommandInfo(commandId);
    if (info == nullptr) {
        logError("Info for command id %d not found", commandId);
        return nullptr;
    }
    if (const char* boxName = choiceGroupBoxName(commandId)) {
        std::vector<ToolbarComboBoxItem> items;
        for (int32_t member : commandChoiceGroup(commandId)) items.push_back(ToolbarComboBoxItem::fromCommand(member));
        // Read before the items are moved into the box on the next line. The group's first command
        // starts selected, and 0 stands for an empty group.
        const int selected = items.empty() ? 0 : items.front().id;
        auto* box = ToolbarComboBox::create(boxName, commandId, std::move(items), selected);
        box->setTooltip(commandTooltip(commandId));
        if (listener != nullptr) box->addListener(listener);
        return box;
    }
    auto* button = new MyToolbarButton(commandId, juce::String::fromUTF8(info->menuLabel.c_str()),
                                       toolbarCommandIcon(info->normalIconId), toolbarCommandIcon(info->toggledIconId));
    button->setTooltip(commandTooltip(commandId));
    if (listener != nullptr) button->addListener(listener);
    return button;
}

void WorkPaneModule::buttonClicked(juce::Button* button) { executeCommand(toolbarItemId(button)); }

// Runs the command of the chosen entry, not the group command the box was created with. The
// toolbar lookup in executeCommand therefore searches for the entry's id.
void WorkPaneModule::comboBoxChanged(ToolbarComboBox& comboBox) { executeCommand(comboBox.getSelectedItemId()); }

void WorkPaneModule::executeCommand(int32_t commandId) {
    CommandParameters parameters;
    parameters.source = findToolbarItem(commandId);
    // The cast matters: the value is read back with std::any_cast, which needs the exact stored
    // type. Stored as a WorkPaneModule pointer, it would not be found by a body that asks for
    // juce::Component*, as maximizePane does.
    parameters.values[CommandParameters::kComponent] = static_cast<juce::Component*>(this);
    veltraApp.executeCommand(commandId, parameters);
    // Runs whatever the command's outcome, so that toggles and enablement follow the new state.
    updateToolbarState();
}

// Made on first use rather than in the constructor, where virtual calls would not yet reach the
// derived pane's item set. The member is assigned before the items and states are set because
// findToolbarItem searches toolbar_ and finds nothing while it is null.
WorkPaneToolbar* WorkPaneModule::toolbar() {
    if (toolbar_ == nullptr) {
        toolbar_ = std::make_unique<WorkPaneToolbar>();
        toolbar_->addDefaultItems(*this);
        updateToolbarState();
    }
    return toolbar_.get();
}

// Null before the toolbar's first use and for a command the user has taken off the bar; the
// setters below then do nothing.
juce::ToolbarItemComponent* WorkPaneModule::findToolbarItem(int commandId) const {
    if (toolbar_ == nullptr) return nullptr;
    for (int i = 0; i < toolbar_->getNumItems(); ++i)
        if (juce::ToolbarItemComponent* item = toolbar_->getItemComponent(i); item != nullptr && item->getItemId() == commandId)
            return item;
    return nullptr;
}

void WorkPaneModule::setToolbarItemEnabled(int commandId, bool enabled) {
    if (juce::ToolbarItemComponent* item = findToolbarItem(commandId)) item->setEnabled(enabled);
}

void WorkPaneModule::setToolbarItemState(int commandId, bool toggled, bool enabled) {
    juce::ToolbarItemComponent* item = findToolbarItem(commandId);
    if (item == nullptr) return;
    // With a notification the button would report a click, and buttonClicked would run the command
    // again just because its state was shown.
    item->setToggleState(toggled, juce::dontSendNotification);
    item->setEnabled(enabled);
}

// Here commandId is the group's id, which finds the box, while selectedItemId is the id of an
// entry within it. An item that is not a combo box is left alone.
void WorkPaneModule::setToolbarComboSelection(int commandId, int selectedItemId, bool enabled) {
    auto* box = dynamic_cast<ToolbarComboBox*>(findToolbarItem(commandId));
    if (box == nullptr) return;
    box->selectItemById(selectedItemId, false);
    box->setEnabled(enabled);
}

void WorkPaneModule::sendToToolbarItem(int commandId, const juce::String& text) {
    if (juce::ToolbarItemComponent* item = findToolbarItem(commandId)) item->setTooltip(text);
}

juce::String WorkPaneModule::commandTooltip(int32_t commandId) {
    // The qualifier picks the namespace's function; without it the member would call itself.
    return juce::String::fromUTF8(Veltra::commandTooltip(commandId).c_str());
}

// Gives 0 for null and for a component that is not a toolbar item.
int WorkPaneModule::toolbarItemId(const juce::Component* component) {
    const auto* item = dynamic_cast<const juce::ToolbarItemComponent*>(component);
    return item != nullptr ? item->getItemId() : 0;
}

}  // namespace Veltra
