// The plug-in work pane: the grid layout it gives the plug-in, the plug-in's toolbar buttons, and the
// installation of its maker for runs with a window.
#include "workspace/CWorkPaneModule.h"

#include "api/ApiPluginCalls.h"
#include "app/CCommandInfo.h"
#include "app/ModuleRegistry.h"
#include "foundation/Log.h"
#include "nodes/IconSet.h"
#include "veltra/ApiGuiComponent.h"
#include "widgets/MyToolbarButton.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

// Fallback icon for a command whose descriptor has no image; if this one is missing too, the
// button gets a null image.
constexpr int32_t kUnknownCommandIconId = 26;

// A GUI handle is the address of its toolkit component.
juce::Component* componentOf(ApiGridLayout* layout) { return reinterpret_cast<juce::Component*>(layout); }

// Runs during static initialisation; the constant exists only so that the registration happens.
[[maybe_unused]] const bool paneFactoryRegistered = registerDesktopServiceHooks(
    {[] { CWorkPaneModuleInfo::setPaneFactory(&CWorkPaneModule::create); },
     [] {
         // Clears the factory only while it is still this one, so a factory set by other code in
         // the meantime stays.
         if (CWorkPaneModuleInfo::paneFactory() == &CWorkPaneModule::create) CWorkPaneModuleInfo::setPaneFactory(nullptr);
     }});

}  // namespace

CWorkPaneModule::CWorkPaneModule(const CWorkPaneModuleInfo& info)
    : WorkPaneModule(info), init_(info.initFunction), cleanup_(info.cleanupFunction), toolbarIds_(info.toolbarCommandIds) {
    layout_ = ApiGridLayout::create();
    // Stays false when init_ does not run to its end, so that counts as a failed init as well.
    bool initialised = false;
    callPluginCode(init_, [&] { initialised = init_(layout_); });
    if (initialised) {
        // Only a successful init makes the layout a child; after a failure the pane stays empty
        // but keeps the layout until destruction.
        addAndMakeVisible(componentOf(layout_));
        resized();
    } else {
        logError("init function failed for work pane module '%s'", info.name.c_str());
    }
}

CWorkPaneModule::~CWorkPaneModule() {
    // The layout goes before the plug-in's cleanup runs, so the cleanup must not use the handle it
    // got at init. Cleanup also runs after a failed init.
    if (layout_ != nullptr) {
        layout_->destroy();
        layout_ = nullptr;
    }
    bool cleaned = false;
    // A disabled module's cleanup does not run, and is no failure of its own.
    if (cleanup_ != nullptr && !isPluginCodeDisabled(reinterpret_cast<const void*>(cleanup_)) &&
        callPluginCode(cleanup_, [&] { cleaned = cleanup_(); }) && !cleaned)
        logError("cleanup function failed for work pane module '%s'", moduleInfo().name.c_str());
}

VeltraModule* CWorkPaneModule::create(const CWorkPaneModuleInfo& info) { return new CWorkPaneModule(info); }

// The toolbar ids double as the command list: a command left off the toolbar is not among those
// the pane offers.
void CWorkPaneModule::getCommandIds(juce::Array<int>& ids) {
    for (int32_t id : toolbarIds_) ids.add(id);
}

void CWorkPaneModule::getDefaultToolbarItemIds(juce::Array<int>& ids) { getCommandIds(ids); }

juce::ToolbarItemComponent* CWorkPaneModule::createToolbarItem(int commandId, WorkPaneModule* listener) {
    // The cast gives null both for an unregistered id and for a command that is not a
    // CCommandInfo, so built-in commands of another type get no button here.
    const auto* info = dynamic_cast<const CCommandInfo*>(ModuleRegistry::instance().findModuleInfo(commandId));
    if (info == nullptr) {
        logError("Info for command id %d not found", commandId);
        return nullptr;
    }
    juce::Image icon;
    if (info->iconImage != nullptr) {
        icon = *info->iconImage;
    } else if (const juce::Image* unknown = iconImage(kUnknownCommandIconId)) {
        icon = *unknown;
    }
    auto* button = new MyToolbarButton(commandId, juce::String::fromUTF8(info->menuLabel.c_str()), icon, icon);
    button->setTooltip(commandTooltip(commandId));
    if (listener != nullptr) button->addListener(listener);
    return button;
}

// The parent check skips a layout whose init failed, since it was never added.
void CWorkPaneModule::resized() {
    if (layout_ != nullptr && componentOf(layout_)->getParentComponent() == this) layout_->setSize(getWidth(), getHeight());
}

}  // namespace Veltra
