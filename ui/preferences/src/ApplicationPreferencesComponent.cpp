// The application preferences page: its rows in the grid, the loading and storing of the local preferences,
// the folder choosers and the pixel-density calculator.
#include "preferences/ApplicationPreferencesComponent.h"

#include "app/FileChoosers.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "preferences/ResolutionCalculatorComponent.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// The preference stores pixels per metre; the page shows pixels per inch.
constexpr double kMetresPerInch = 0.0254;

// Strings cross between the controls and the node as UTF-8; this and the next function are the two
// directions.
std::string applicationPageUtf8(const juce::String& text) { return text.toStdString(); }
juce::String applicationPageText(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

// The absolute path juce::File makes of a typed folder; a relative one is taken from the working folder. An
// empty text stays empty.
std::string absoluteFolder(const juce::String& text) {
    // getChildFile with an empty text would name the working folder itself, so an unset preference
    // would turn into a real path.
    if (text.isEmpty()) return {};
    const juce::File folder = juce::File::isAbsolutePath(text)
                                  ? juce::File(text)
                                  : juce::File::getCurrentWorkingDirectory().getChildFile(text);
    return applicationPageUtf8(folder.getFullPathName());
}

// Cuts the fraction off instead of rounding, so 299.9 is stored as 299.
int truncatedValue(const NumericBox& box) { return static_cast<int>(box.getValue()); }

}  // namespace

// Creates and lays out the controls, then fills the choices and sets the limits. It does not read
// the node: the stored values appear when loadSettings is called, which needs the items and
// controls made here.
ApplicationPreferencesComponent::ApplicationPreferencesComponent(Node* settings)
    : settings_(settings), layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    const auto editor = [&] { return lf.createTextEditor(this, 0, 1); };
    const auto browse = [&] { return lf.createTextButton(this, "Browse...", {}); };

    grid.startSetup(-1, -1, -1, -1);
    locationsTitle_ = lf.createTitle(this, "Default locations");
    grid.addSpan(*locationsTitle_, 0, 0, 1, 0);

    // Adds one row with the caption in column 0 and a nested grid in column 1 for the editor and
    // its button. Between startNestedGrid and endNestedGrid the cell numbers are those of the
    // nested grid, so the editor is at 0, 0 whatever the outer row. The label, editor and button
    // are handed back through the references.
    const auto folderRow = [&](uint32_t row, const char* caption, std::unique_ptr<juce::Label>& label,
                               std::unique_ptr<juce::TextEditor>& field, std::unique_ptr<juce::TextButton>& button) {
        label = lf.createLabel(this, caption);
        grid.add(*label, 0, row);
        grid.startNestedGrid(1, row, 1, row, 0, 0, -1, -1);
        field = editor();
        grid.add(*field, 0, 0);
        button = browse();
        grid.add(*button, 1, 0);
        // The button's column gets no elasticity, which leaves the stretching to the editor's
        // column.
        grid.setColElasticity(1, 0.0f);
        grid.endNestedGrid();
    };
    folderRow(1, "Script directory:", scriptFolderLabel_, scriptFolderEditor_, scriptFolderButton_);
    folderRow(2, "Local DB directory:", localDbLabel_, localDbEditor_, localDbButton_);
    folderRow(3, "Workspace layouts directory:", layoutsFolderLabel_, layoutsFolderEditor_, layoutsFolderButton_);

    savingTitle_ = lf.createTitle(this, "Saving");
    grid.addSpan(*savingTitle_, 0, 4, 1, 4);
    relativePathsToggle_ = lf.createToggleButton(this, "Use relative paths.", {});
    grid.addSpan(*relativePathsToggle_, 0, 5, 1, 5);

    interfaceTitle_ = lf.createTitle(this, "User interface");
    grid.addSpan(*interfaceTitle_, 0, 6, 1, 6);
    colourSpaceLabel_ = lf.createLabel(this, "Color picker space:");
    grid.add(*colourSpaceLabel_, 0, 7);
    // The three choices are created empty; their items are added below, after the layout is
    // finished.
    colourSpaceBox_ = lf.createComboBox(this, {}, nullptr, 0);
    grid.add(*colourSpaceBox_, 1, 7);
    undoStepsLabel_ = lf.createLabel(this, "Undo steps count:");
    grid.add(*undoStepsLabel_, 0, 8);
    undoStepsBox_ = lf.createNumericBox(this, 1.0);
    grid.add(*undoStepsBox_, 1, 8);
    gridSpacingLabel_ = lf.createLabel(this, "Grid spacing:");
    grid.add(*gridSpacingLabel_, 0, 9);
    // One outer cell holds both spacing boxes with their captions, since the two numbers form a
    // single preference.
    grid.startNestedGrid(1, 9, 1, 9, 0, 0, -1, -1);
    gridXLabel_ = lf.createLabel(this, "X:");
    grid.add(*gridXLabel_, 0, 0);
    gridXBox_ = lf.createNumericBox(this, 1.0);
    grid.add(*gridXBox_, 1, 0);
    gridYLabel_ = lf.createLabel(this, "Y:");
    grid.add(*gridYLabel_, 2, 0);
    gridYBox_ = lf.createNumericBox(this, 1.0);
    grid.add(*gridYBox_, 3, 0);
    // Columns 0 and 2 hold the short captions "X:" and "Y:", so the boxes in columns 1 and 3 take
    // the stretch.
    grid.setColElasticity(0, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.endNestedGrid();
    nativeDialogsToggle_ = lf.createToggleButton(this, "Use native file dialogs.",
                                                 "Enabes/disable the use of OS native file dialogs in VeltraRender.");
    grid.addSpan(*nativeDialogsToggle_, 0, 10, 1, 10);

    previewsTitle_ = lf.createTitle(this, "Material previews");
    grid.addSpan(*previewsTitle_, 0, 11, 1, 11);
    imageSizeLabel_ = lf.createLabel(this, "Default image size:");
    grid.add(*imageSizeLabel_, 0, 12);
    imageSizeBox_ = lf.createNumericBox(this, 1.0);
    grid.add(*imageSizeBox_, 1, 12);
    materialModeLabel_ = lf.createLabel(this, "Display mode for materials:");
    grid.add(*materialModeLabel_, 0, 13);
    materialModeBox_ = lf.createComboBox(this, "Default display mode for material previews", nullptr, 0);
    grid.add(*materialModeBox_, 1, 13);
    textureModeLabel_ = lf.createLabel(this, "Display mode for textures:");
    grid.add(*textureModeLabel_, 0, 14);
    textureModeBox_ = lf.createComboBox(this, "Default display mode for texture previews", nullptr, 0);
    grid.add(*textureModeBox_, 1, 14);
    pixelDensityLabel_ = lf.createLabel(this, "Pixel density (per inch):");
    grid.add(*pixelDensityLabel_, 0, 15);
    // The same arrangement as a folder row: the box stretches and the "Calculate..." button does
    // not.
    grid.startNestedGrid(1, 15, 1, 15, 0, 0, -1, -1);
    pixelDensityBox_ = lf.createNumericBox(this, 1.0);
    grid.add(*pixelDensityBox_, 0, 0);
    calculateButton_ = lf.createTextButton(this, "Calculate...", {});
    grid.add(*calculateButton_, 1, 0);
    grid.setColElasticity(1, 0.0f);
    grid.endNestedGrid();
    samplesLabel_ = lf.createLabel(this, "Samples/px:");
    grid.add(*samplesLabel_, 0, 16);
    samplesBox_ = lf.createNumericBox(this, 1.0);
    grid.add(*samplesBox_, 1, 16);

    scriptsTitle_ = lf.createTitle(this, "Script development");
    grid.addSpan(*scriptsTitle_, 0, 17, 1, 17);
    scriptDeveloperToggle_ =
        lf.createToggleButton(this, "Enable scripted graph development.",
                              "Allow inspecting the contents and the scriptsinside scripted node graphs.");
    grid.addSpan(*scriptDeveloperToggle_, 0, 18, 1, 18);

    statisticsTitle_ = lf.createTitle(this, "Statistics");
    grid.addSpan(*statisticsTitle_, 0, 19, 1, 19);
    statisticsToggle_ = lf.createToggleButton(this, "Enable statistics collection.",
                                              "If enabled anonymous statistics are sent to help us with the "
                                              "development of VeltraRender and its ecosystem.");
    grid.addSpan(*statisticsToggle_, 0, 20, 1, 20);

    cloudTitle_ = lf.createTitle(this, "Render cloud");
    grid.addSpan(*cloudTitle_, 0, 21, 1, 21);
    uploadsLabel_ = lf.createLabel(this, "Max. parallel uploads:");
    grid.add(*uploadsLabel_, 0, 22);
    uploadsBox_ = lf.createNumericBox(this, 1.0);
    grid.add(*uploadsBox_, 1, 22);

    // These four buttons act at once. The toggles, boxes and choices get no listener here; their
    // state is read when applySettings runs. The buttons belong to the page, so the listener is
    // not removed again.
    for (juce::Button* button : {static_cast<juce::Button*>(scriptFolderButton_.get()), static_cast<juce::Button*>(localDbButton_.get()),
                                 static_cast<juce::Button*>(layoutsFolderButton_.get()), static_cast<juce::Button*>(calculateButton_.get())})
        button->addListener(this);
    // The nested grids are closed by now, so this concerns the outer caption column.
    grid.setColElasticity(0, 0.0f);
    grid.setElasticityForAllRows(0.0f);
    grid.endSetup();

    // The item ids are the values stored in the preference, and loadSettings selects by them. They
    // must not be 0, which a JUCE combo box uses for "nothing selected".
    colourSpaceBox_->addItem("Linear", 1);
    colourSpaceBox_->addItem("sRGB", 2);
    // Ids, not positions, are stored: "Sphere" comes first in the list but is 2. Items may be
    // reordered freely, while renumbering them would change what an already stored preference
    // means.
    for (juce::ComboBox* box : {materialModeBox_.get(), textureModeBox_.get()}) {
        box->addItem("Sphere", 2);
        box->addItem("Plane", 1);
    }
    undoStepsBox_->setLimits(50, 10000, 50, 1000);
    gridXBox_->setLimits(5, 1000, 5, 1000);
    gridYBox_->setLimits(5, 1000, 5, 1000);
    imageSizeBox_->setLimits(50, 300, 50, 300);
    pixelDensityBox_->setLogarithmic(true);
    // The limits are in the unit shown, pixels per inch. The upper one, 100000, is about 3.9
    // million in the stored unit of pixels per metre.
    pixelDensityBox_->setLimits(1, 100000, 1, 100000);
    samplesBox_->setLogarithmic(true);
    samplesBox_->setLimits(32, 5000, 32, 5000);
    uploadsBox_->setLimits(1, 20, 1, 20);
    // The local DB row is hidden rather than left out: it keeps grid row 2, and loadSettings and
    // buttonClicked can go on using its controls. applySettings does not write its preference.
    localDbLabel_->setVisible(false);
    localDbEditor_->setEnabled(false);
    localDbEditor_->setVisible(false);
    localDbButton_->setEnabled(false);
    localDbButton_->setVisible(false);
    statisticsToggle_->setEnabled(false);
    // Comes after endSetup because the size change runs the layout through resized.
    setSize(540, 620);
}

// Defined here, where the includes make the widget types complete, as a unique_ptr needs when it
// deletes its object.
ApplicationPreferencesComponent::~ApplicationPreferencesComponent() = default;

// Gives the null node when there is no settings node, so loading and storing need no check of
// their own.
Node& ApplicationPreferencesComponent::settings() const { return orNull(settings_); }

// Copies the stored preferences into the controls, replacing what was edited there. The JUCE
// controls are set without notification, so loading does not look like an edit to their listeners.
void ApplicationPreferencesComponent::loadSettings() {
    relativePathsToggle_->setToggleState(settings().getAttributeValue<bool>(A_USE_RELATIVE_PATHS),
                                         juce::dontSendNotification);
    // An id that is not among the items leaves the choice showing nothing.
    colourSpaceBox_->setSelectedId(settings().getAttributeValue<int32_t>(A_COLOR_PICKER_SPACE), juce::dontSendNotification);
    imageSizeBox_->setValue(settings().getAttributeValue<int32_t>(A_MAT_PREVIEW_IMG_SIZE), false);
    materialModeBox_->setSelectedId(settings().getAttributeValue<int32_t>(A_MAT_PREVIEW_SHAPE), juce::dontSendNotification);
    textureModeBox_->setSelectedId(settings().getAttributeValue<int32_t>(A_TEX_PREVIEW_SHAPE), juce::dontSendNotification);
    // Pixels per metre times metres per inch gives pixels per inch: about 3779.5 is shown as 96.
    // applySettings divides by the same constant.
    pixelDensityBox_->setValue(settings().getAttributeValue<float>(A_MAT_PREVIEW_DPI) * kMetresPerInch, false);
    samplesBox_->setValue(settings().getAttributeValue<int32_t>(A_MAT_PREVIEW_SAMPLES_PER_PIXEL), false);
    scriptFolderEditor_->setText(applicationPageText(settings().getAttributeValue<std::string>(A_SCRIPT_DIRECTORY)), false);
    localDbEditor_->setText(applicationPageText(settings().getAttributeValue<std::string>(A_LOCALDB_DIR)), false);
    layoutsFolderEditor_->setText(applicationPageText(settings().getAttributeValue<std::string>(A_WORKSPACE_LAYOUTS_DIR)), false);
    undoStepsBox_->setValue(settings().getAttributeValue<int32_t>(A_UNDO_STEPS_COUNT), false);
    // One attribute holds both spacings; x and y go to separate boxes and are joined again when
    // stored.
    const Vec2<int> gridSpacing = settings().getAttributeValue<Vec2<int>>(A_GRID_SNAP_DIMENSION);
    gridXBox_->setValue(gridSpacing.x, false);
    gridYBox_->setValue(gridSpacing.y, false);
    nativeDialogsToggle_->setToggleState(settings().getAttributeValue<bool>(A_USE_NATIVE_FILE_DIALOG),
                                         juce::dontSendNotification);
    scriptDeveloperToggle_->setToggleState(settings().getAttributeValue<bool>(A_SCRIPT_DEVELOPER_MODE),
                                           juce::dontSendNotification);
    uploadsBox_->setValue(settings().getAttributeValue<int32_t>(A_MAX_CONCURRENT_NUB_UPLOADS), false);
}

// Writes the controls into the node and does no more: evaluating the node and saving the
// preferences file is left to the dialog, which does so after all pages have stored their values.
// Each value is passed in the type loadSettings reads it with, hence the int32_t braces and the
// cast to float.
void ApplicationPreferencesComponent::applySettings() {
    Node& node = settings();
    // A typed relative folder is resolved at this moment: "scripts" with the working folder /work
    // is stored as /work/scripts. The editor goes on showing the typed text.
    node.setAttributeValue(A_SCRIPT_DIRECTORY, absoluteFolder(scriptFolderEditor_->getText()));
    node.setAttributeValue(A_WORKSPACE_LAYOUTS_DIR, absoluteFolder(layoutsFolderEditor_->getText()));
    node.setAttributeValue(A_USE_RELATIVE_PATHS, relativePathsToggle_->getToggleState());
    node.setAttributeValue(A_COLOR_PICKER_SPACE, int32_t{colourSpaceBox_->getSelectedId()});
    node.setAttributeValue(A_MAT_PREVIEW_IMG_SIZE, int32_t{truncatedValue(*imageSizeBox_)});
    // The way back from the shown unit: 96 per inch divided by 0.0254 is stored as about 3779.5
    // per metre.
    node.setAttributeValue(A_MAT_PREVIEW_DPI, static_cast<float>(pixelDensityBox_->getValue() / kMetresPerInch));
    node.setAttributeValue(A_MAT_PREVIEW_SHAPE, int32_t{materialModeBox_->getSelectedId()});
    node.setAttributeValue(A_TEX_PREVIEW_SHAPE, int32_t{textureModeBox_->getSelectedId()});
    node.setAttributeValue(A_MAT_PREVIEW_SAMPLES_PER_PIXEL, int32_t{truncatedValue(*samplesBox_)});
    node.setAttributeValue(A_UNDO_STEPS_COUNT, int32_t{truncatedValue(*undoStepsBox_)});
    // Both components are written in one call, so the node does not hold a new x beside an old y.
    node.setAttributeValue(A_GRID_SNAP_DIMENSION, Vec2<int>{truncatedValue(*gridXBox_), truncatedValue(*gridYBox_)});
    node.setAttributeValue(A_SCRIPT_DEVELOPER_MODE, scriptDeveloperToggle_->getToggleState());
    node.setAttributeValue(A_USE_NATIVE_FILE_DIALOG, nativeDialogsToggle_->getToggleState());
    node.setAttributeValue(A_MAX_CONCURRENT_NUB_UPLOADS, int32_t{truncatedValue(*uploadsBox_)});
}

void ApplicationPreferencesComponent::resized() { layout_->update(); }

// Finds the pressed button by its address. Each folder button passes the preference that gives the
// chooser its starting folder and the editor that receives the result.
void ApplicationPreferencesComponent::buttonClicked(juce::Button* button) {
    if (button == calculateButton_.get())
        calculatePixelDensity();
    else if (button == scriptFolderButton_.get())
        browseForFolder("Select Default Scripts Path", A_SCRIPT_DIRECTORY, *scriptFolderEditor_);
    else if (button == localDbButton_.get())
        browseForFolder("Select Local DB directory", A_LOCALDB_DIR, *localDbEditor_);
    else if (button == layoutsFolderButton_.get())
        browseForFolder("Select workspace layouts directory", A_WORKSPACE_LAYOUTS_DIR, *layoutsFolderEditor_);
}

// Lets the user pick a folder and puts it into the editor. The node is read for the starting
// folder but not written, so the choice is stored when applySettings runs.
void ApplicationPreferencesComponent::browseForFolder(const juce::String& title, AttributeId preference,
                                                      juce::TextEditor& editor) {
    VeltraFileChooser* chooser = installedVeltraFileChooser();
    // Without an installed chooser the button does nothing.
    if (chooser == nullptr) return;
    VeltraFileChooserRequest request;
    request.title = applicationPageUtf8(title);
    // The start comes from the stored preference, not from the editor, so text typed since loading
    // has no influence on it.
    const FileName stored(settings().getAttributeValue<std::string>(preference));
    // An empty or relative preference leaves the request's own default start in place.
    if (stored.isAbsolute()) request.start = stored;
    request.mode = VeltraFileChooserRequest::DIRECTORY;
    const FileName chosen = chooser->show(request);
    // An empty result leaves the editor as it was.
    if (chosen.isEmpty()) return;
    const juce::File folder(applicationPageText(chosen.getFullString()));
    // The result is taken only if it is an absolute path to a folder that exists; otherwise the
    // editor silently keeps its text.
    if (!juce::File::isAbsolutePath(applicationPageText(chosen.getFullString())) || !folder.isDirectory()) return;
    // The true has the editor tell its listeners of the change, unlike the silent setText calls in
    // loadSettings.
    editor.setText(folder.getFullPathName(), true);
}

// Shows the calculator in a modal window, starting from the density now in the box, and puts its
// result back there. Both values are per inch, so nothing is converted, and the node is not
// touched.
void ApplicationPreferencesComponent::calculatePixelDensity() {
    juce::ResolutionCalculatorComponent calculator(pixelDensityBox_->getValue());
    juce::DialogWindow::LaunchOptions options;
    // The calculator is a local object, so the window must not own it, or it would be deleted
    // twice.
    options.content.setNonOwned(&calculator);
    options.dialogTitle = "Calculate pixel density";
    options.dialogBackgroundColour = getAppLookAndFeel().getDialogBackgroundColour();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = this;
    // create hands over a window that the caller must delete, which the unique_ptr does on every
    // way out.
    std::unique_ptr<juce::DialogWindow> window(options.create());
    AppLookAndFeel::prepareWindow(*window, false);
    // Blocks until the window is closed while messages go on being handled, so the lines below see
    // the finished input.
    window->runModalLoop();
    // The window goes while the calculator it shows still exists. The calculator lives until the
    // method ends and can still be asked for its value.
    window.reset();
    // However the window was closed, the calculator's DPI is taken.
    pixelDensityBox_->setValue(calculator.getDpi(), false);
}

}  // namespace Veltra
