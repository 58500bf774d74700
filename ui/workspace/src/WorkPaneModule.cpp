// The work pane module base: command offers, the toolbar item factory and the lazily made toolbar.
#include "workspace/WorkPaneModule.h"

#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "nodes/IconSet.h"
#include "widgets/MyToolbarButton.h"
#include "widgets/ToolbarComboBox.h"
#include "widgets/WorkPaneToolbar.h"

namespace Veltra {

namespace {

juce::Image toolbarCommandIcon(int32_t iconId) {
    const juce::Image* image = iconImage(iconId);
    return image != nullptr ? *image : juce::Image();
}

}  // namespace

WorkPaneModule::WorkPaneModule(const VeltraModuleInfo& info) : VeltraModule(info) {}

// The toolbar's items came from this factory: the toolbar goes first.
WorkPaneModule::~WorkPaneModule() { toolbar_.reset(); }

const WorkPaneModuleInfo* WorkPaneModule::workPaneInfo() const {
    return dynamic_cast<const WorkPaneModuleInfo*>(&moduleInfo());
}

bool WorkPaneModule::canHandleCommand(int32_t commandId) {
    juce::Array<int> ids;
    getCommandIds(ids);
    return ids.contains(commandId);
}

void WorkPaneModule::handleCommand(int32_t commandId) {
    CommandParameters parameters;
    parameters.values[CommandParameters::kComponent] = static_cast<juce::Component*>(this);
    veltraApp.executeCommand(commandId, parameters);
}

void WorkPaneModule::getAllToolbarItemIds(juce::Array<int>& ids) {
    juce::Array<int> defaults;
    getDefaultToolbarItemIds(defaults);
    for (int id : defaults)
        if (!WorkPaneToolbar::isSpecialItemId(id)) ids.add(id);
    ids.add(separatorBarId);
    ids.add(spacerId);
    ids.add(flexibleSpacerId);
}

void WorkPaneModule::getDefaultItemSet(juce::Array<int>& ids) { getDefaultToolbarItemIds(ids); }

juce::ToolbarItemComponent* WorkPaneModule::createItem(int itemId) {
    const VeltraCommandInfo* info = ModuleRegistry::instance().findCommandInfo(itemId);
    if (info == nullptr) return nullptr;
    auto* button = new MyToolbarButton(itemId, juce::String::fromUTF8(info->name.c_str()),
                                       toolbarCommandIcon(info->normalIconId), toolbarCommandIcon(info->toggledIconId));
    button->setTooltip(juce::String::fromUTF8(info->description.c_str()));
    juce::Component::SafePointer<juce::Component> self(this);
    button->onClick = [self, itemId] {
        if (auto* module = dynamic_cast<WorkPaneModule*>(self.getComponent())) module->handleCommand(itemId);
    };
    return button;
}

WorkPaneToolbar* WorkPaneModule::getToolbar() {
    if (toolbar_ == nullptr) {
        toolbar_ = std::make_unique<WorkPaneToolbar>();
        toolbar_->addDefaultItems(*this);
        updateToolbarState();
    }
    return toolbar_.get();
}

void WorkPaneModule::toolbarComboBoxChanged(ToolbarComboBox& comboBox) { handleCommand(comboBox.getSelectedItemId()); }

}  // namespace Veltra
