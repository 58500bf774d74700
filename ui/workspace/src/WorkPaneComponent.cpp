// The work pane: the module it hosts, its title bar and toolbar, their layout and the toolbar customisation.
#include "workspace/WorkPaneComponent.h"

#include "app/ModuleRegistry.h"
#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkPaneTitleComponent.h"

namespace Veltra {

WorkPaneComponent::WorkPaneComponent(ProjectWorkspaceComponent* workspace, int32_t moduleId, int32_t toolbarPlacement)
    : workspace_(workspace), toolbarPlacement_(toolbarPlacement), requestedModuleId_(moduleId) {
    RefPtr<VeltraModule> created = ModuleRegistry::instance().createModule(moduleId);
    module_ = dynamic_cast<WorkPaneModule*>(created.get());
    created.reset();
    juce::String name;
    if (module_ == nullptr) {
        logErrorFmt("cannot create a work pane module for id %d", moduleId);
    } else {
        addAndMakeVisible(*module_);
        name = juce::String::fromUTF8(module_->moduleInfo().name.c_str());
    }
    title_ = std::make_unique<WorkPaneTitleComponent>(*this, name);
    addAndMakeVisible(*title_);
    setName(name);
    if (module_ != nullptr) {
        toolbar_ = module_->toolbar();
        addAndMakeVisible(*toolbar_);
        toolbar_->setVertical(isVerticalPlacement(toolbarPlacement_));
    }
    resized();
}

// The module goes first: with it its component and its toolbar.
WorkPaneComponent::~WorkPaneComponent() {
    toolbar_ = nullptr;
    module_.reset();
    title_.reset();
}

int32_t WorkPaneComponent::moduleId() const {
    if (module_ != nullptr)
        if (const WorkPaneModuleInfo* info = module_->workPaneInfo()) return info->id;
    return requestedModuleId_;
}

void WorkPaneComponent::paint(juce::Graphics& g) {
    if (module_ == nullptr) return;
    g.setColour(getAppLookAndFeel().getBackgroundColour());
    g.fillRect(module_->getBounds());
}

void WorkPaneComponent::resized() {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const bool showsToolbar = toolbar_ != nullptr && (toolbar_->getNumItems() > 0 || customising);
    const int thickness = showsToolbar ? lookAndFeel.getToolbarHeight() : 0;
    juce::Rectangle<int> area = getLocalBounds();
    const juce::Rectangle<int> titleArea = area.removeFromTop(lookAndFeel.getTitleBarHeight());
    if (title_ != nullptr) title_->setBounds(titleArea.withWidth(getWidth()));
    juce::Rectangle<int> strip;
    switch (toolbarPlacement_) {
        case kToolbarLeft: strip = area.removeFromLeft(std::min(thickness, area.getWidth())); break;
        case kToolbarRight: strip = area.removeFromRight(std::min(thickness, area.getWidth())); break;
        case kToolbarBottom: strip = area.removeFromBottom(std::min(thickness, area.getHeight())); break;
        default: strip = area.removeFromTop(std::min(thickness, area.getHeight())); break;
    }
    if (toolbar_ != nullptr) toolbar_->setBounds(strip);
    if (module_ != nullptr) module_->setBounds(area);
}

boost::property_tree::ptree WorkPaneComponent::serialize() const { return {}; }

void WorkPaneComponent::setToolbarPlacement(int32_t placement) {
    toolbarPlacement_ = placement;
    updateToolbarOrientation();
}

void WorkPaneComponent::updateToolbarOrientation() {
    if (toolbar_ != nullptr) toolbar_->setVertical(isVerticalPlacement(toolbarPlacement_));
    resized();
}

void WorkPaneComponent::setTitleInfo(const juce::String& info) {
    if (title_ != nullptr) title_->setInfo(info);
}

void WorkPaneComponent::customiseToolbar() {
    if (toolbar_ == nullptr || module_ == nullptr || customising) return;
    customising = true;
    resized();
    toolbar_->showCustomisationDialog(*module_);
    juce::Component::SafePointer<WorkPaneComponent> alive(this);
    auto finished = [alive](int) {
        if (alive == nullptr) return;
        alive->customising = false;
        alive->resized();
    };
    if (juce::Component* dialog = juce::Component::getCurrentlyModalComponent())
        juce::ModalComponentManager::getInstance()->attachCallback(dialog,
                                                                   juce::ModalCallbackFunction::create(finished));
    else
        finished(0);
}

void WorkPaneComponent::releaseModule() {
    toolbar_ = nullptr;
    module_.reset();
    title_.reset();
}

}  // namespace Veltra
