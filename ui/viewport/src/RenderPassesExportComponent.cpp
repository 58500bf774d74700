// The render-pass export dialog: layout, the enabling rules of its fields, and the export through the
// exporter factory on a worker thread.
#include "viewport/RenderPassesExportComponent.h"

#include "ResizableModalDialog.h"

#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "foundation/MessageBox.h"
#include "render/passes/RenderPassTable.h"
#include "render/target/RenderTarget.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/TitleComponent.h"
#include "viewport/RenderPassesTableModel.h"

namespace Veltra {

namespace {

// The default factory. A multi-layer EXR takes a yes or no for tonemapping, so the request's
// tonemap type is reduced to a comparison with HDR_TONEMAP; discrete files take the type itself,
// along with the name template and the EXR flag. The exporter is given the source by reference, so
// the source has to outlive it.
std::unique_ptr<RenderPassesExporter> makeExporter(RenderExportSource& source, const RenderPassesExportRequest& r) {
    if (!r.discreteFiles)
        return std::make_unique<MultiLayerExrExporter>(source, r.entries(), r.target, r.tonemapType == HDR_TONEMAP,
                                                       r.compression, r.half, ImageMetadata{}, r.writeProject, true);
    return std::make_unique<DiscreteFileExporter>(source, r.entries(), r.target, r.nameTemplate, r.tonemapType, r.exr,
                                                  r.compression, r.half, ImageMetadata{}, r.projectName, true);
}

// Holds the one factory in use, built at the first call. It is returned by reference so that
// setRenderPassesExporterFactory() can replace it.
RenderPassesExporterFactory& exporterFactory() {
    static RenderPassesExporterFactory factory = makeExporter;
    return factory;
}

// The file type entries: id, text, tonemap type, EXR.
struct FileType {
    // The id of the entry in the file type box. It has to be unique and not 0, which
    // juce::ComboBox keeps for "nothing selected".
    int id;
    const char* text;
    TonemapType tonemap;
    bool exr;
};
// The order here is the order in the box; entries are found by id and not by position, so 4 may
// stand before 3. The 16-bit PNG and the tonemapped EXR share a tonemap type and differ only in
// the EXR flag.
constexpr FileType kFileTypes[] = {
    {1, "PNG (8-bit, tonemapped)", LDR_TONEMAP, false},
    {2, "PNG (16-bit, tonemapped)", HDR_TONEMAP, false},
    {4, "EXR (untonemapped)", HDR_TONEMAP_LINEAR, true},
    {3, "EXR (tonemapped)", HDR_TONEMAP, true},
};

// The position plus 1 is the box id, and that id goes unchanged into the request as its
// compression. Reordering the texts would therefore change what a choice means to the exporters.
constexpr const char* kCompressions[] = {"Uncompressed",    "RLE (lossless)", "ZIPS (lossless)", "ZIP (lossless)",
                                         "PIZ (lossless)",  "PXR24 (lossy)",  "B44 (lossy)",     "B44A (lossy)"};

}  // namespace

// Pairs the two lists by index, so passNames needs at least as many elements as passIds;
// exportRenderPasses() adds to both in the same step.
std::vector<RenderPassExportEntry> RenderPassesExportRequest::entries() const {
    std::vector<RenderPassExportEntry> list;
    for (size_t i = 0; i < passIds.size(); ++i) list.push_back({passIds[i], passNames[i].c_str()});
    return list;
}

// Returns the factory used until now, so that a caller can put it back later. An empty argument
// restores makeExporter, which keeps the stored factory callable at all times.
RenderPassesExporterFactory setRenderPassesExporterFactory(RenderPassesExporterFactory factory) {
    RenderPassesExporterFactory previous = exporterFactory();
    exporterFactory() = factory ? std::move(factory) : RenderPassesExporterFactory(makeExporter);
    return previous;
}

void RenderPassesExportComponent::showWindow() {
    auto* content = new RenderPassesExportComponent();
    showResizableModalDialog(content, "Render passes export");
}

// Without a target the application's render target is used. That may be null as well, in which
// case exportRenderPasses() returns at once.
RenderPassesExportComponent::RenderPassesExportComponent(RenderTarget* target)
    : target_(target != nullptr ? target : veltraApp.renderTarget), layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    passesTitle_ = lf.createTitle(this, "Render passes");
    grid.add(*passesTitle_, 0, 0);
    table_ = lf.createTableListBox(this);
    grid.add(*table_, 0, 1);
    grid.startNestedGrid(0, 2, 0, 2, 0, 0, -1, -1);
    selectAllButton_ = lf.createTextButton(this, "Select all", {});
    grid.add(*selectAllButton_, 0, 0);
    unselectAllButton_ = lf.createTextButton(this, "Unselect all", {});
    grid.add(*unselectAllButton_, 1, 0);
    grid.setElasticityForAllCols(0.0f);
    grid.endNestedGrid();
    optionsTitle_ = lf.createTitle(this, "Export options");
    grid.add(*optionsTitle_, 0, 3);

    grid.startNestedGrid(0, 4, 0, 4, 0, 0, -1, -1);
    configurationLabel_ = lf.createLabel(this, "Export configuration:");
    grid.add(*configurationLabel_, 0, 0);
    configurationBox_ = lf.createComboBox(this,
                                          "Select the render passes export name configuration asconfigured in the "
                                          "application preferences.",
                                          nullptr, 0);
    grid.add(*configurationBox_, 1, 0);
    compressionLabel_ = lf.createLabel(this, "EXR compression:");
    grid.add(*compressionLabel_, 0, 1);
    compressionBox_ = lf.createComboBox(this, {}, nullptr, 0);
    grid.add(*compressionBox_, 1, 1);
    halfToggle_ = lf.createToggleButton(this, "Export in EXR 16-bit floating point",
                                        "Use 16-bit floating point numbers instead of 32-bit floating point numbers.");
    grid.addSpan(*halfToggle_, 0, 2, 1, 2);
    tonemapToggle_ = lf.createToggleButton(this, "Tonemap the render passes",
                                           "Tick to tonemap the beauty passes in the multi-layer EXR. WARNING: most "
                                           "software expects EXR files in linear color space (untonemapped).");
    grid.addSpan(*tonemapToggle_, 0, 3, 1, 3);
    discreteToggle_ = lf.createToggleButton(this, "Export render passes as discrete files", {});
    grid.addSpan(*discreteToggle_, 0, 4, 1, 4);
    // The file type and the template sit in a grid of their own across both columns, so that their
    // label column is sized apart from the one around it. The project file name below is laid out
    // the same way.
    grid.startNestedGrid(0, 5, 1, 5, -1, -1, -1, -1);
    fileTypeLabel_ = lf.createLabel(this, "File type:");
    grid.add(*fileTypeLabel_, 0, 0);
    fileTypeBox_ = lf.createComboBox(this, {}, nullptr, 0);
    grid.add(*fileTypeBox_, 1, 0);
    templateLabel_ = lf.createLabel(this, "Filename template:");
    grid.add(*templateLabel_, 0, 1);
    templateEditor_ = lf.createTextEditor(this, 0, 1);
    templateEditor_->setText("pass %l.%e", false);
    templateEditor_->setTooltip("Filename template:\n%l render pass name\n%t time stamp\n%e file type extension");
    grid.add(*templateEditor_, 1, 1);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();
    projectToggle_ = lf.createToggleButton(this, "Generate compositing project file (*.vlprj)",
                                           "A compositing project project stores all the necessary information to "
                                           "reproduce the original render from the exported render passes.");
    grid.addSpan(*projectToggle_, 0, 6, 1, 6);
    grid.startNestedGrid(0, 7, 1, 7, -1, -1, -1, -1);
    projectLabel_ = lf.createLabel(this, "Filename:");
    grid.add(*projectLabel_, 0, 0);
    projectEditor_ = lf.createTextEditor(this, 0, 1);
    projectEditor_->setText("composite_info", false);
    grid.add(*projectEditor_, 1, 0);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();

    grid.startNestedGrid(0, 5, 0, 5, 0, 0, -1, -1);
    grid.addEmpty(0, 0);
    exportButton_ = lf.createTextButton(this, "Export", {});
    grid.add(*exportButton_, 1, 0);
    closeButton_ = lf.createTextButton(this, "Close", {});
    grid.add(*closeButton_, 2, 0);
    grid.addEmpty(3, 0);
    grid.setColElasticity(1, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.endNestedGrid();
    grid.setElasticityForAllRows(0.0f);
    // Only the table's row takes up extra height; the other rows keep their size when the dialog
    // is resized.
    grid.setRowElasticity(1, 1.0f);
    grid.endSetup();

    model_ = std::make_unique<RenderPassesTableModel>(*table_, target_);
    table_->setModel(model_.get());

    bool embedMetadata = false, embedScene = false;
    loadRenderPassesExportConfigurations(configurations_, embedMetadata, embedScene);
    const int count = static_cast<int>(configurations_.size());
    // With no configurations the box stays empty and its selected id is 0, which
    // exportRenderPasses() treats like "Default".
    if (count == 0) {
        configurationBox_->setEnabled(false);
    } else {
        for (int i = 0; i < count; ++i)
            configurationBox_->addItem(juce::String::fromUTF8(configurations_[i]->getName().c_str()), i + 1);
        // "Default" gets the id after the last configuration: with three of them the ids are 1 to
        // 3 and "Default" is 4. It has no element in configurations_, so the range check at export
        // turns it into no configuration.
        configurationBox_->addItem("Default", count + 1);
        configurationBox_->setSelectedId(count + 1, juce::sendNotificationAsync);
    }
    for (int i = 0; i < 8; ++i) compressionBox_->addItem(kCompressions[i], i + 1);
    // Id 4 is the fourth text, "ZIP (lossless)".
    compressionBox_->setSelectedId(4, juce::dontSendNotification);
    for (const FileType& type : kFileTypes) fileTypeBox_->addItem(type.text, type.id);
    // Id 4 is the untonemapped EXR, the third entry of the box.
    fileTypeBox_->setSelectedId(4, juce::dontSendNotification);

    // The 16-bit and tonemap toggles are not in this list because no other field depends on them;
    // they are read when the export starts.
    for (juce::Button* button : std::initializer_list<juce::Button*>{selectAllButton_.get(), unselectAllButton_.get(), discreteToggle_.get(),
                                 projectToggle_.get(), exportButton_.get(), closeButton_.get()})
        button->addListener(this);
    // No toggle has been clicked yet, so the fields that depend on them get their first state
    // here.
    updateFieldStates();
    setSize(500, 740);
}

RenderPassesExportComponent::~RenderPassesExportComponent() {
    // Detaches the model while both objects still exist, so the table holds no pointer to a
    // destroyed model, whichever of the two members goes first.
    if (table_ != nullptr) table_->setModel(nullptr);
}

void RenderPassesExportComponent::resized() { layout_->update(); }

void RenderPassesExportComponent::setTextFieldEnabled(juce::TextEditor& editor, juce::Label& label, bool enabled) {
    editor.setColour(juce::TextEditor::textColourId,
                     enabled ? getAppLookAndFeel().getTextColour() : juce::Colours::darkgrey);
    editor.setText(editor.getText(), false);
    // A new text colour alone does not reach characters already in a juce::TextEditor; applying
    // the font to all of the text gives them the new colour too.
    editor.applyFontToAllText(editor.getFont());
    editor.setEnabled(enabled);
    label.setEnabled(enabled);
}

// The template and the file type apply only to discrete files. The project file name needs both
// toggles: a multi-layer export is told only whether to write a project, not under which name.
void RenderPassesExportComponent::updateFieldStates() {
    const bool discrete = discreteToggle_->getToggleState();
    const bool project = projectToggle_->getToggleState();
    setTextFieldEnabled(*templateEditor_, *templateLabel_, discrete);
    setTextFieldEnabled(*projectEditor_, *projectLabel_, discrete && project);
    fileTypeLabel_->setEnabled(discrete);
    fileTypeBox_->setEnabled(discrete);
}

void RenderPassesExportComponent::buttonClicked(juce::Button* button) {
    if (button == exportButton_.get()) {
        juce::MouseCursor::showWaitCursor();
        // Blocks further clicks in the dialog until the export, including its file chooser and
        // error box, has returned.
        setEnabled(false);
        exportRenderPasses();
        setEnabled(true);
        juce::MouseCursor::hideWaitCursor();
    } else if (button == closeButton_.get()) {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>()) window->exitModalState(0);
    } else if (button == discreteToggle_.get() || button == projectToggle_.get()) {
        updateFieldStates();
    } else if (button == selectAllButton_.get()) {
        model_->selectAll();
    } else if (button == unselectAllButton_.get()) {
        model_->unselectAll();
    }
}

// Collects the dialog's fields into a request, has the factory make an exporter for it and runs
// that on a worker thread with a progress display. Nothing is written before a target has been
// chosen.
void RenderPassesExportComponent::exportRenderPasses() {
    if (target_ == nullptr) return;
    RenderPassesExportRequest request;
    request.discreteFiles = discreteToggle_->getToggleState();
    // The target is a folder for discrete files and a single EXR file otherwise.
    request.target = request.discreteFiles
                         ? browseForDirectory(veltraApp, "Choose Output Directory", A_LAST_RENDER_DIRECTORY, {})
                         : browseForFile(veltraApp, "Choose Output File", "*.exr", false, A_LAST_RENDER_DIRECTORY, {});
    // No target was chosen, so the export ends without a message.
    if (request.target.isEmpty()) return;

    RenderPassIdSet passes;
    model_->getSelectedRenderPasses(passes);
    // Ids start at 1, hence the minus 1 for the index. An id of 0 and the "Default" id both fall
    // outside the range and give no configuration.
    const int selected = configurationBox_->getSelectedId();
    RenderPassesExportConfiguration* configuration =
        selected >= 1 && selected <= static_cast<int>(configurations_.size()) ? configurations_[selected - 1].get()
                                                                              : nullptr;
    for (RenderPassId id : passes) {
        request.passIds.push_back(id);
        // A chosen configuration names the passes in both modes. Without one, discrete files use
        // the pass's display name and the layers of an EXR the name from exportPassName().
        if (configuration != nullptr)
            request.passNames.push_back(configuration->passFileName(id));
        else
            request.passNames.push_back(request.discreteFiles ? std::string(getRenderPassName(id)) : exportPassName(id));
    }
    request.compression = compressionBox_->getSelectedId();
    request.half = halfToggle_->getToggleState();
    request.writeProject = projectToggle_->getToggleState();
    if (request.discreteFiles) {
        request.nameTemplate = templateEditor_->getText().toStdString();
        // Turns the chosen id into the two values the exporter needs: id 2 gives HDR_TONEMAP
        // without EXR, id 3 the same tonemap type with EXR.
        for (const FileType& type : kFileTypes)
            if (type.id == fileTypeBox_->getSelectedId()) {
                request.tonemapType = type.tonemap;
                request.exr = type.exr;
            }
        if (request.writeProject) request.projectName = projectEditor_->getText().toStdString();
    } else {
        // The file type box does not count for a multi-layer file: it is always EXR, and the
        // toggle alone decides between tonemapped and linear.
        request.tonemapType = tonemapToggle_->getToggleState() ? HDR_TONEMAP : HDR_TONEMAP_LINEAR;
        request.exr = true;
    }

    // The exporter refers to the source and the thread to the exporter. Declared in this order
    // they are destroyed in reverse, so none outlives what it uses.
    RenderTargetExportSource source(*target_);
    std::unique_ptr<RenderPassesExporter> exporter = exporterFactory()(source, request);
    bool succeeded = false;
    // A factory may return no exporter; that counts as a failed export and gives the same message.
    if (exporter != nullptr) {
        RenderPassesExportThread thread(*exporter);
        thread.runWithProgress();
        succeeded = thread.succeeded();
    }
    if (!succeeded) showMessageBox("Export error", "Failed to save the render passes.", this, MESSAGE_BOX_WARNING);
}

}  // namespace Veltra
