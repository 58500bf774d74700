// The modules panel: the folder row with its chooser, the list of plug-in modules and their details, and the
// storing of the folder.
#include "preferences/ModuleComponent.h"

#include "app/FileChoosers.h"
#include "foundation/FileName.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "preferences/ModuleInfoComponent.h"
#include "preferences/ModuleListModel.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// Lets the user choose the module folder and look through the installed plug-in modules. The list
// asks model_ for its rows, and model_ passes each valid selection on to details_. A newly chosen
// folder lives only in moduleFolder_ and the text field until applySettings stores it in the local
// preferences node.
constexpr int kFolderFieldWidth = 360;
constexpr int kModuleListWidth = 480;
constexpr int kModuleListHeight = 160;

Node& localPreferencesNode() { return orNull(AppServices::localPreferences()); }

}  // namespace

ModuleComponent::ModuleComponent() : layout_(std::make_unique<GridLayout>(*this)) {
    setName("modules preferences");
    const juce::String stored =
        juce::String::fromUTF8(localPreferencesNode().getAttributeValue<std::string>(A_MODULES_DIRECTORY).c_str());
    // juce::File expects an absolute path, so an empty or relative stored value leaves
    // moduleFolder_ as the empty file.
    if (juce::File::isAbsolutePath(stored)) moduleFolder_ = juce::File(stored);

    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    grid.startNestedGrid(0, 0, 0, 0, 0, 0, -1, -1);
    folderLabel_ = lf.createLabel(this, "Modules directory:");
    grid.add(*folderLabel_, 0, 0);
    folderField_ = lf.createTextEditor(this, kFolderFieldWidth, 1);
    // The field only mirrors moduleFolder_. Typed text would be lost, since applySettings stores
    // the member and not the field.
    folderField_->setReadOnly(true);
    folderField_->setText(moduleFolder_.getFullPathName(), false);
    grid.add(*folderField_, 1, 0);
    folderButton_ = lf.createTextButton(this, "Browse...", "Choose module directory");
    folderButton_->addListener(this);
    grid.add(*folderButton_, 2, 0);
    grid.setElasticityForAllRows(0.0f);
    grid.setColElasticity(0, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.endNestedGrid();

    title_ = lf.createTitle(this, "Installed modules");
    grid.add(*title_, 0, 1);
    model_ = std::make_unique<ModuleListModel>();
    list_ = lf.createListBox(this);
    list_->setModel(model_.get());
    list_->setSize(kModuleListWidth, kModuleListHeight);
    grid.add(*list_, 0, 2);
    grid.setRowElasticity(0, 0.0f);
    grid.setRowElasticity(1, 0.0f);
    // With no plug-in modules there is nothing to describe, so details_ stays null and later uses
    // have to check for that.
    if (model_->getNumRows() > 0) {
        details_ = std::make_unique<ModuleInfoComponent>();
        addAndMakeVisible(*details_);
        grid.add(*details_, 0, 3);
        grid.setRowElasticity(3, 0.0f);
    }
    grid.endSetup();

    list_->updateContent();
    if (details_ != nullptr) {
        // The model is not yet connected to the details when row 0 is selected, so the first
        // module is shown by a direct call. Later selections arrive through the model.
        list_->selectRow(0);
        details_->showModule(model_->moduleIdAt(0));
        model_->setInfoComponent(details_.get());
    }
    // The size change leads to resized() and a layout update, so it has to follow endSetup().
    setSize(grid.width(), grid.height());
}

// The list holds a plain pointer to the model. Clearing it first makes the order in which the
// members are destroyed irrelevant.
ModuleComponent::~ModuleComponent() { list_->setModel(nullptr); }

// Storing the folder does not rescan the modules here; the list keeps the rows it was built with.
// If no folder was chosen, an empty string is stored.
void ModuleComponent::applySettings() {
    Node& node = localPreferencesNode();
    node.setAttributeValue(A_MODULES_DIRECTORY, moduleFolder_.getFullPathName().toStdString());
    node.evaluate(false, true);
}

void ModuleComponent::resized() { layout_->update(); }

void ModuleComponent::buttonClicked(juce::Button* button) {
    if (button != folderButton_.get()) return;
    VeltraFileChooser* chooser = installedVeltraFileChooser();
    // Without an installed chooser the button does nothing.
    if (chooser == nullptr) return;
    VeltraFileChooserRequest request;
    request.title = "Choose module directory";
    if (moduleFolder_ != juce::File()) request.start = FileName(moduleFolder_.getFullPathName().toStdString());
    request.mode = VeltraFileChooserRequest::DIRECTORY;
    const FileName chosen = chooser->show(request);
    // An empty or relative answer keeps the previous folder.
    if (chosen.isEmpty() || !chosen.isAbsolute()) return;
    moduleFolder_ = juce::File(juce::String::fromUTF8(chosen.getFullString().c_str()));
    folderField_->setText(moduleFolder_.getFullPathName(), true);
}

}  // namespace Veltra
