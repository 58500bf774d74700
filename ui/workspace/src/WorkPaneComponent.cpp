// The work pane: the module it hosts, its title bar and toolbar, their layout and the toolbar customisation.
#include "workspace/WorkPaneComponent.h"

#include <algorithm>
#include <vector>

#include "app/ModuleRegistry.h"
#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/LayoutReadBudget.h"
#include "workspace/ToolbarIdList.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkPaneTitleComponent.h"
#include "workspace/WorkPaneToolbarCustomiseDialog.h"

namespace Veltra {

// Hosts one module under a title bar, with the module's toolbar along one of four edges. The
// constructor creates the module through the registry; if that fails the pane still exists, with
// an empty title and no toolbar, so the other methods test module_ and toolbar_ for null.
// serialize() and deserialize() carry the module id, the placement and the toolbar items through
// the layout file. Changes of placement and toolbar customisation both end in resized(), which
// does the whole layout.
WorkPaneComponent::WorkPaneComponent(ProjectWorkspaceComponent* workspace, int32_t moduleId, int32_t toolbarPlacement)
    : workspace_(workspace), toolbarPlacement_(toolbarPlacement), requestedModuleId_(moduleId) {
    RefPtr<VeltraModule> created = ModuleRegistry::instance().createModule(moduleId);
    // The cast gives null both when nothing was created and when the module is of another kind.
    // module_ takes hold of the module before created lets go of it.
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
    // toolbar_ was obtained from the module, so it is cleared before the module is released and
    // cannot dangle.
    toolbar_ = nullptr;
    module_.reset();
    title_.reset();
}

// The id reported by the module comes first. The requested id is the fallback, so a pane whose
// module could not be created is still serialised under the id it was asked for.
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
    // An empty toolbar takes no space, except during customisation, when the user needs a strip to
    // drop items on.
    const bool showsToolbar = toolbar_ != nullptr && (toolbar_->getNumItems() > 0 || customising);
    const int thickness = showsToolbar ? lookAndFeel.getToolbarHeight() : 0;
    juce::Rectangle<int> area = getLocalBounds();
    // The title is cut off first and so spans the full width whatever the placement.
    const juce::Rectangle<int> titleArea = area.removeFromTop(lookAndFeel.getTitleBarHeight());
    if (title_ != nullptr) title_->setBounds(titleArea.withWidth(getWidth()));
    juce::Rectangle<int> strip;
    // Each strip is limited to what the title left over. In a 300 by 200 pane with a title of 20
    // and a toolbar of 30, left placement gives a 30 by 180 strip and a 270 by 180 module. A value
    // that matches no case is laid out as top.
    switch (toolbarPlacement_) {
        case kToolbarLeft: strip = area.removeFromLeft(std::min(thickness, area.getWidth())); break;
        case kToolbarRight: strip = area.removeFromRight(std::min(thickness, area.getWidth())); break;
        case kToolbarBottom: strip = area.removeFromBottom(std::min(thickness, area.getHeight())); break;
        default: strip = area.removeFromTop(std::min(thickness, area.getHeight())); break;
    }
    if (toolbar_ != nullptr) toolbar_->setBounds(strip);
    if (module_ != nullptr) module_->setBounds(area);
}

namespace {

// The module's items without the separator, spacer and flexible spacer.
std::vector<int> offeredItemIds(WorkPaneModule& module) {
    juce::Array<int> all;
    module.getAllToolbarItemIds(all);
    std::vector<int> ids;
    for (int id : all)
        if (!WorkPaneToolbar::isSpecialItemId(id)) ids.push_back(id);
    return ids;
}

bool listHolds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// The hidden list lets deserialize() tell an item the user removed from one the module gained
// later. If the module offers 1, 2 and 3 and the toolbar shows 1 and 3, then 2 is stored as
// hidden.
boost::property_tree::ptree WorkPaneComponent::serialize() const {
    boost::property_tree::ptree tree;
    tree.put("pluginId", moduleId());
    tree.put("toolbarPlacement", toolbarPlacement_);
    std::vector<int> items;
    if (toolbar_ != nullptr)
        for (int i = 0; i < toolbar_->getNumItems(); ++i) items.push_back(toolbar_->getItemId(i));
    tree.put("toolbarItems", formatToolbarIdList(items));
    std::vector<int> hidden;
    if (module_ != nullptr)
        for (int id : offeredItemIds(*module_))
            if (!listHolds(items, id)) hidden.push_back(id);
    if (!hidden.empty()) tree.put("hiddenToolbarItems", formatToolbarIdList(hidden));
    return tree;
}

// Returns null when a required key is missing, the module is unknown or of the wrong type, or the
// budget refuses the pane. Otherwise the caller receives a newly allocated pane. Missing item
// lists are no error and read as empty.
WorkPaneComponent* WorkPaneComponent::deserialize(ProjectWorkspaceComponent* workspace,
                                                  const boost::property_tree::ptree& element,
                                                  LayoutReadBudget* budget) {
    const auto moduleId = element.get_optional<int32_t>("pluginId");
    const auto placement = element.get_optional<int32_t>("toolbarPlacement");
    if (!moduleId || !placement) {
        logErrorFmt("missing key in deserializing work pane");
        return nullptr;
    }
    const std::vector<int> items = parseToolbarIdList(element.get<std::string>("toolbarItems", ""));
    const std::vector<int> hidden = parseToolbarIdList(element.get<std::string>("hiddenToolbarItems", ""));
    ModuleRegistry& registry = ModuleRegistry::instance();
    const VeltraModuleInfo* info = registry.findModuleInfo(*moduleId);
    if (info == nullptr) {
        logErrorFmt("module with id %d was not loaded", *moduleId);
        return nullptr;
    }
    if (info->type != ModuleType::WorkPane) {
        logErrorFmt("module %d is of type '%s' but expected module of type '%s'", *moduleId,
                    moduleTypeName(info->type).c_str(), moduleTypeName(ModuleType::WorkPane).c_str());
        return nullptr;
    }
    // A null budget means no limit. Entries rejected above never reach the budget.
    if (budget != nullptr && !budget->admitPane(*moduleId)) return nullptr;
    // The placement here is provisional. The stored one is applied at the end, once the toolbar is
    // filled, because resized() gives an empty toolbar no room.
    auto* pane = new WorkPaneComponent(workspace, *moduleId, kToolbarLeft);
    if (pane->module_ != nullptr && pane->toolbar_ != nullptr) {
        WorkPaneModule& module = *pane->module_;
        // An offered item the file mentions in neither list is new since the file was written: the module's
        // default set (less the hidden ids) then replaces the stored one.
        bool leftOver = false;
        // With stored items 1 and 3, hidden 2 and offered 1 to 4, item 4 is left over; defaults of
        // 1, 2 and 4 then give 1 and 4. Separators and spacers are not among the offered ids and
        // cannot trigger this.
        for (int id : offeredItemIds(module))
            if (!listHolds(items, id) && !listHolds(hidden, id)) leftOver = true;
        std::vector<int> chosen;
        if (leftOver) {
            juce::Array<int> defaults;
            module.getDefaultItemSet(defaults);
            for (int id : defaults)
                if (!listHolds(hidden, id)) chosen.push_back(id);
        } else {
            chosen = items;
        }
        pane->toolbar_->clear();
        // Special ids pass without a registry check; other ids that are not registered are dropped
        // silently.
        for (int id : chosen)
            if (WorkPaneToolbar::isSpecialItemId(id) || registry.isRegistered(id)) pane->toolbar_->addItem(module, id);
        module.refreshToolbarState();
    }
    pane->setToolbarPlacement(*placement);
    return pane;
}

// The value is stored unchecked, even when it comes from the layout file.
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
    // The modal loop below keeps dispatching events, so customising also blocks a second call
    // while the dialog is open.
    if (toolbar_ == nullptr || module_ == nullptr || customising) return;
    customising = true;
    // Runs with the flag already set, which opens the strip even for an empty toolbar.
    resized();
    toolbar_->setEditingActive(true);
    {
        // The inner scope destroys the dialog before toolbar editing is switched off.
        WorkPaneToolbarCustomiseDialog dialog(*this, *module_, *toolbar_);
        dialog.runModalLoop();
    }
    toolbar_->setEditingActive(false);
    module_->refreshToolbarState();
    // Cleared before the layout, so that a toolbar the user emptied gives its strip back to the
    // module.
    customising = false;
    resized();
}

// Leaves the pane alive without content. Later calls to resized(), paint() and setTitleInfo() find
// null pointers and skip the missing parts, and moduleId() falls back to the requested id.
void WorkPaneComponent::releaseModule() {
    toolbar_ = nullptr;
    module_.reset();
    title_.reset();
}

}  // namespace Veltra
