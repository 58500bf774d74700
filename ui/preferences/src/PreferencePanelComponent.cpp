// The preferences dialog's content: the seven tabs and their pages, the import stack, storing every page in
// order, and the body of the "Show preferences" command with its installation in a run with a window.
#include "preferences/PreferencePanelComponent.h"

#include <algorithm>

#include "app/CommandBodyTable.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "foundation/FileName.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "preferences/ApplicationPreferencesComponent.h"
#include "preferences/ControlsPreferencesComponent.h"
#include "preferences/CudaDeviceManagerComponent.h"
#include "preferences/ExportPreferencesComponent.h"
#include "preferences/GeometryPreferencesPanel.h"
#include "preferences/ModuleComponent.h"
#include "preferences/OutOfCorePreferencesPanel.h"
#include "preferences/PreferencesTabComponent.h"
#include "preferences/VolumePreferencesPanel.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/CollapsiblePanelStack.h"
#include "widgets/SettingsComponent.h"
#include "widgets/SettingsDialogWindow.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

// Builds the preferences dialog's pages from the application's preference nodes and writes them
// back when the dialog ends with OK. The hooks registered below put showPreferencesDialog behind a
// command; it creates the content, runs the dialog and calls applySettings on that one result. The
// tab component owns the pages, while the members are plain pointers used to reach them again.
// Storing fetches the nodes afresh from veltraApp and ends with one save for all pages.
constexpr int kPreferencesTabBarDepth = 24;
constexpr int kPreferencesDialogWidth = 640;
constexpr int32_t kShowPreferencesCommand = 8;

// Filled by the install hook and handed back by the removal hook; empty means that the command had
// no body before, and then ours is simply removed.
CommandBodyTable::Body preferencesBodyBefore;

// A run with a window shows the dialog for the command; the body it replaced comes back on removal.
const bool preferencesCommandRegistered = registerDesktopServiceHooks(
    {[] {
         preferencesBodyBefore = CommandBodyTable::instance().install(kShowPreferencesCommand,
                                                           [](CommandParameters&) { return showPreferencesDialog(); });
     },
     [] {
         if (preferencesBodyBefore) CommandBodyTable::instance().install(kShowPreferencesCommand, std::move(preferencesBodyBefore));
         else CommandBodyTable::instance().remove(kShowPreferencesCommand);
         // A moved-from body need not be empty, so it is cleared explicitly for a later
         // installation.
         preferencesBodyBefore = nullptr;
     }});

}  // namespace

// The order of the addTab calls is the order of the tabs. Each page is created with new and passed
// on with the flag that lets the tab component delete it, so the page pointers kept here must not
// be deleted.
PreferencePanelComponent::PreferencePanelComponent() {
    (void)preferencesCommandRegistered;
    AppLookAndFeel& lf = getAppLookAndFeel();
    tabs_ = std::make_unique<PreferencesTabComponent>();
    addAndMakeVisible(*tabs_);
    tabs_->setTabBarDepth(kPreferencesTabBarDepth);
    tabs_->setOutline(0);
    const juce::Colour tabColour = lf.getDialogBackgroundColour();
    const auto addTab = [this, tabColour](const juce::String& name, juce::Component* page) {
        tabs_->addTab(name, tabColour, page, true, -1);
    };

    Node* local = veltraApp.localPreferences();
    // The tab component sizes a page to its own content area once it is added: the heights are noted before.
    int height = 0;
    const auto noteHeight = [&height](juce::Component* page) { height = std::max(height, page->getHeight()); };
    application_ = new ApplicationPreferencesComponent(local);
    noteHeight(application_);
    addTab("Application", application_);
    // This page and the next are loaded by a call from here, whereas the out-of-core page loads
    // itself in its constructor.
    application_->loadSettings();
    controls_ = new ControlsPreferencesComponent(local);
    noteHeight(controls_);
    addTab("Controls", controls_);
    controls_->loadSettings();
    devices_ = new CudaDeviceManagerComponent(local);
    noteHeight(devices_);
    addTab("Devices", devices_);
    outOfCore_ = new OutOfCorePreferencesPanel(local);
    noteHeight(outOfCore_);
    addTab("Out-of-core", outOfCore_);

    // Created without a parent, because the import stack takes the toggle over further down.
    auto toggle = lf.createToggleButton(nullptr, "Edit settings before loading new geometry",
                                        "When enabled, you will be presented with these options when geometry is "
                                        "to be loaded");
    toggle->setToggleState(orNull(local).getAttributeValue<bool>(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY),
                           juce::dontSendNotification);
    toggle->setSize(100, 24);

    auto obj = GeometryPreferencesPanel::create(orNull(veltraApp.objImportPreferences()).attributes(), false);
    auto alembic = GeometryPreferencesPanel::create(orNull(veltraApp.alembicImportPreferences()).attributes(), false);
    auto vdb = VolumePreferencesPanel::create(PackagedFileName(), orNull(veltraApp.vdbImportPreferences()).attributes());
    // The plain pointers are taken while the unique pointers still hold the panels; after
    // release() those are null.
    objPanel_ = obj.get();
    alembicPanel_ = alembic.get();
    vdbPanel_ = vdb.get();

    auto stack = CollapsiblePanelStack::create();
    // Has to come before the move in the next line, which leaves toggle empty.
    editToggle_ = toggle.get();
    stack->addComponent(std::move(toggle), 8);
    stack->addNewPanel("OBJ import", obj.release(), false, true);
    stack->addNewPanel("Alembic import", alembic.release(), false, true);
    stack->addNewPanel("VDB import", vdb.release(), false, true);
    importStack_ = stack.get();
    // Ownership is a chain: the stack holds the toggle and the three import panels, and the tab
    // component holds the stack.
    addTab("Import", stack.release());
    modules_ = new ModuleComponent();
    noteHeight(modules_);
    addTab("Modules", modules_);
    export_ = new ExportPreferencesComponent();
    noteHeight(export_);
    addTab("Export", export_);

    // The tallest noted page decides the height: were that the out-of-core page with 426, the
    // content would be 426 + 24 = 450 high. The import stack is not measured.
    setSize(kPreferencesDialogWidth, height + kPreferencesTabBarDepth);
    tabs_->setCurrentTabIndex(0, true);
}

std::unique_ptr<PreferencePanelComponent> PreferencePanelComponent::create() {
    return std::make_unique<PreferencePanelComponent>();
}

// The pages go with tabs_, which deletes them.
PreferencePanelComponent::~PreferencePanelComponent() = default;

// Every page writes its values before the preferences are saved, so one save covers them all.
void PreferencePanelComponent::applySettings() {
    application_->applySettings();
    controls_->applySettings();
    devices_->applySettings();
    outOfCore_->applySettings();
    Node& local = orNull(veltraApp.localPreferences());
    local.setAttributeValue(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY, editToggle_->getToggleState());
    objPanel_->applyToItem(veltraApp.objImportPreferences());
    alembicPanel_->applyToItem(veltraApp.alembicImportPreferences());
    applyVolumeImportSettings();
    modules_->applySettings();
    export_->applySettings();
    // The out-of-core page has evaluated this node already, but before the import toggle was
    // written, so it is evaluated again.
    local.evaluate(false, true);
    veltraApp.savePreferences();
    // The cast gives null when there is no window or it is not a component, and then nothing is
    // repainted.
    if (auto* window = dynamic_cast<juce::Component*>(veltraApp.window)) window->repaint();
}

// The panel writes into a copy of the node's attributes, and the node then takes the values over
// from that copy in one call.
void PreferencePanelComponent::applyVolumeImportSettings() {
    Node& node = orNull(veltraApp.vdbImportPreferences());
    AttributeSet copy(node.attributes());
    vdbPanel_->applyTo(copy);
    node.copyAttributesFrom(copy, 0);
}

void PreferencePanelComponent::resized() { tabs_->setBounds(getLocalBounds()); }

// Returns true after Cancel as well: the result says that the command was carried out, not that
// settings changed. The content is declared before the settings component that points to it, so it
// is destroyed after it.
bool showPreferencesDialog() {
    auto content = PreferencePanelComponent::create();
    auto settings = SettingsComponent::create(content.get(), {}, 0, "Ok", "Cancel");
    const int result = showSettingsDialog(*settings, dynamic_cast<juce::Component*>(veltraApp.window), "Preferences",
                                          true, false);
    if (result == kSettingsDialogOk) content->applySettings();
    return true;
}

}  // namespace Veltra
