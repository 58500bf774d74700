// The render-pass export configurator: its grid, the list actions, loading and saving one configuration as a
// JSON file, and the editor of the selected configuration.
#include "preferences/RenderPassesExportConfigurator.h"

#include <string>
#include <utility>

#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "foundation/FileName.h"
#include "foundation/MessageBox.h"
#include "foundation/NumberText.h"
#include "foundation/ReplacingFile.h"
#include "preferences/ConfigurationListData.h"
#include "preferences/Configurator.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// Edits a list of export configurations and two metadata switches held in memory, which the
// constructor loads and applySettings stores. The buttons change the list in buttonClicked, which
// then brings the list box, its selection and, after a deletion, the editor into line with it. The
// viewport owns the editor of the selected configuration, and that editor works on the object in
// the list, so it has to go before the object does. Load and Save exchange single configurations
// with JSON files and leave the stored preferences alone.
constexpr const char* kDefaultName = "default";
// The starting sizes of the list and of the pass editor's viewport, which share the spare height.
constexpr int kPassListWidth = 480;
constexpr int kPassListHeight = 120;
constexpr int kEditorHeight = 260;

// Carries the name and the pass file names over into a new object, so that editing the copy leaves
// the source as it was. The copy keeps the same name: names need not be unique in the list.
RenderPassesExportConfigurationRef copyOf(const RenderPassesExportConfiguration& source) {
    RenderPassesExportConfigurationRef copy = new RenderPassesExportConfiguration(source.getName());
    std::vector<std::pair<RenderPassId, std::string>> names;
    source.getPassFileNames(names);
    for (const auto& [id, name] : names) copy->setPassFileName(id, name);
    return copy;
}

// The text of the file, or false when it cannot be read as a file.
bool readText(const FileName& name, juce::String& text) {
    // juce::File expects an absolute path, so a relative one is turned away before it gets there.
    if (!name.isAbsolute() || !name.existsAsFile()) return false;
    juce::FileInputStream stream(juce::File(juce::String::fromUTF8(name.getFullString().c_str())));
    if (!stream.openedOk()) return false;
    text = stream.readEntireStreamAsString();
    // A read error shows in the stream's status and not in the text, which may then be cut short.
    return stream.getStatus().wasOk();
}

// Returns true once the write and the commit have both succeeded; a failed write skips the commit.
bool writeText(const FileName& name, const juce::String& text) {
    if (!name.isAbsolute()) return false;
    ReplacingFile file(name.getFullString());
    if (!file.ok()) return false;
    const char* bytes = text.toRawUTF8();
    // The count is in UTF-8 bytes and not in characters, and leaves out the terminating zero: a
    // single accented letter can take two bytes.
    return file.write(bytes, text.getNumBytesAsUTF8()) && file.commit();
}

}  // namespace

RenderPassesExportConfigurator::RenderPassesExportConfigurator() : layout_(std::make_unique<GridLayout>(*this)) {
    setName("exportConfig");
    // Comes first, because the switches and the list below start from these values.
    loadRenderPassesExportConfigurations(configurations_, embedMetadata_, includeSceneData_);

    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    configurationsTitle_ = lf.createTitle(this, "Render passes export configuration");
    grid.add(*configurationsTitle_, 0, 0);
    list_ = lf.createListBox(this);
    list_->setSize(kPassListWidth, kPassListHeight);
    grid.add(*list_, 0, 1);

    grid.startNestedGrid(0, 2, 0, 2, 0, 0, -1, -1);
    addButton_ = lf.createTextButton(this, "Add", "Adds a new export configuration");
    deleteButton_ = lf.createTextButton(this, "Delete", "Deletes the selected export configuration");
    copyButton_ = lf.createTextButton(this, "Copy", "Copies the selected export configuration");
    loadButton_ = lf.createTextButton(this, "Load...", "Loads a saved export configuration");
    saveButton_ = lf.createTextButton(this, "Save...", "Saves the selected export configuration.");
    uint32_t column = 0;
    // The five buttons take columns 0 to 4 in this order, and each reports to buttonClicked.
    for (juce::TextButton* button :
         {addButton_.get(), deleteButton_.get(), copyButton_.get(), loadButton_.get(), saveButton_.get()}) {
        button->addListener(this);
        grid.add(*button, column++, 0);
    }
    grid.setElasticityForAllRows(0.0f);
    grid.setElasticityForAllCols(0.0f);
    grid.endNestedGrid();

    metadataTitle_ = lf.createTitle(this, "File metadata configuration");
    grid.add(*metadataTitle_, 0, 3);
    embedSwitch_ = lf.createToggleButton(this, "Embed Veltra scene metadata in output images",
                                         "This will include an 'veltra' entry within your output render image "
                                         "metadata");
    embedSwitch_->setToggleState(embedMetadata_, juce::dontSendNotification);
    embedSwitch_->addListener(this);
    grid.add(*embedSwitch_, 0, 4);
    includeSwitch_ = lf.createToggleButton(this, "Include VLS data in metadata",
                                           "This will include a copy of the VLS project relevant to the render "
                                           "target");
    includeSwitch_->setToggleState(includeSceneData_, juce::dontSendNotification);
    // The scene data is a part of the embedded metadata, so this switch can be used only while the
    // other one is on; buttonClicked keeps to the same rule.
    includeSwitch_->setEnabled(embedMetadata_);
    includeSwitch_->addListener(this);
    grid.add(*includeSwitch_, 0, 5);
    viewport_ = std::make_unique<juce::Viewport>();
    viewport_->setSize(kPassListWidth, kEditorHeight);
    addAndMakeVisible(*viewport_);
    grid.add(*viewport_, 0, 6);
    // These rows keep their height. Rows 1 and 6, the list and the viewport, are left out and so
    // share what is to spare.
    for (uint32_t row : {0u, 2u, 3u, 4u, 5u}) grid.setRowElasticity(row, 0.0f);
    grid.endSetup();

    listData_ = std::make_unique<ConfigurationListData>(*list_, *this, configurations_);
    list_->setModel(listData_.get());
    list_->updateContent();
    // An empty list has no row to select, so the viewport and the buttons are set directly.
    if (configurations_.empty())
        showSelectedConfiguration(-1);
    else
        list_->selectRow(0);
    setSize(grid.width(), grid.height());
}

// The editor refers to a configuration and the list box to its model, so both ties are cut before
// the members are destroyed.
RenderPassesExportConfigurator::~RenderPassesExportConfigurator() {
    viewport_->setViewedComponent(nullptr);
    list_->setModel(nullptr);
}

// Adding, deleting, copying and loading change the members alone; this call is what makes them
// last.
void RenderPassesExportConfigurator::applySettings() {
    saveRenderPassesExportConfigurations(configurations_, embedMetadata_, includeSceneData_);
}

// Null while the viewport is empty.
Configurator* RenderPassesExportConfigurator::shownConfigurator() const {
    return dynamic_cast<Configurator*>(viewport_->getViewedComponent());
}

// Replaces the editor with one for the given row; -1 or a row past the end leaves the viewport
// empty. The three buttons depend on whether the list has entries and not on the row, so their
// handlers check the row themselves.
void RenderPassesExportConfigurator::showSelectedConfiguration(int row) {
    viewport_->setViewedComponent(nullptr);
    if (row >= 0 && row < static_cast<int>(configurations_.size())) {
        auto* editor = new Configurator(*configurations_[static_cast<size_t>(row)]);
        // The flag hands the editor to the viewport, which deletes it when another component or
        // null is set.
        viewport_->setViewedComponent(editor, true);
        // The new editor has not been given its width yet; resized() fits it to the viewport.
        resized();
    }
    const bool any = !configurations_.empty();
    deleteButton_->setEnabled(any);
    copyButton_->setEnabled(any);
    saveButton_->setEnabled(any);
}

// The editor's width leaves room for the vertical scroll bar, so that the bar covers nothing and
// no sideways scrolling is needed. Its height stays its own and is what scrolls.
void RenderPassesExportConfigurator::resized() {
    layout_->update();
    if (juce::Component* editor = viewport_->getViewedComponent())
        editor->setSize(viewport_->getWidth() - viewport_->getScrollBarThickness(), editor->getHeight());
}

int RenderPassesExportConfigurator::selectedRow() const { return list_->getSelectedRow(0); }

// Each branch changes the data and sets next, the row to select afterwards, where -1 clears the
// selection. The common end then updates the list box once for all of them.
void RenderPassesExportConfigurator::buttonClicked(juce::Button* button) {
    const int selected = selectedRow();
    int next = selected;
    bool rebuildEditor = false;
    if (button == addButton_.get()) {
        configurations_.push_back(new RenderPassesExportConfiguration(kDefaultName));
        next = static_cast<int>(configurations_.size()) - 1;
    } else if (button == deleteButton_.get()) {
        if (selected >= 0 && selected < static_cast<int>(configurations_.size())) {
            configurations_.erase(configurations_.begin() + selected);
            const int count = static_cast<int>(configurations_.size());
            // The selection stays at the same position, or moves to the new last row: of three
            // rows, deleting row 2 selects min(2, 1) = 1, deleting row 0 selects 0, and deleting
            // the last one left gives -1.
            next = count == 0 ? -1 : std::min(selected, count - 1);
            rebuildEditor = true;
        }
    } else if (button == copyButton_.get()) {
        // With nothing selected there is nothing to copy, and the list and its selection stay
        // untouched.
        if (selected < 0 || selected >= static_cast<int>(configurations_.size())) return;
        configurations_.push_back(copyOf(*configurations_[static_cast<size_t>(selected)]));
        next = static_cast<int>(configurations_.size()) - 1;
    } else if (button == loadButton_.get()) {
        next = loadConfiguration();
    } else if (button == saveButton_.get()) {
        saveConfiguration(selected);
    } else if (button == embedSwitch_.get()) {
        embedMetadata_ = embedSwitch_->getToggleState();
        includeSwitch_->setEnabled(embedMetadata_);
        next = -1;
    } else if (button == includeSwitch_.get()) {
        includeSceneData_ = includeSwitch_->getToggleState();
        next = -1;
    } else {
        return;
    }
    // The list box has to learn the new row count first, since it does not select a row beyond the
    // count it knows.
    list_->updateContent();
    if (next >= 0)
        list_->selectRow(next);
    else
        list_->deselectAllRows();
    // The row number may stay while the configuration in it changed: no editor outlives its configuration.
    if (rebuildEditor) showSelectedConfiguration(next);
    list_->repaint();
}

// Returns the row to select next: that of the added configuration, the current one after an error,
// or -1 when the file dialog was cancelled.
int RenderPassesExportConfigurator::loadConfiguration() {
    const FileName chosen =
        browseForFile(veltraApp, "Load render passes export configuration", "*.json", true, A_UNKNOWN, FileName());
    if (chosen.isEmpty()) return -1;
    juce::String text;
    const bool read = readText(chosen, text);
    // A file that cannot be read or holds no JSON object is reported and adds nothing.
    if (!read || !parseJsonText(text, chosen.getFullString()).isObject()) {
        showMessageBox("Load error", "Could not load export configuration: '" + chosen.getFullString() + "'", nullptr,
                       MESSAGE_BOX_INFO);
        return selectedRow();
    }
    // Starts under the default name and is filled from the JSON text before it joins the list.
    RenderPassesExportConfigurationRef loaded = new RenderPassesExportConfiguration(kDefaultName);
    loaded->fromJson(text);
    configurations_.push_back(loaded);
    return static_cast<int>(configurations_.size()) - 1;
}

// The row is -1 when nothing is selected, so it is checked before the file dialog opens.
// Cancelling ends quietly, while a failed write is reported.
void RenderPassesExportConfigurator::saveConfiguration(int row) {
    if (row < 0 || row >= static_cast<int>(configurations_.size())) return;
    const FileName chosen =
        browseForFile(veltraApp, "Save render passes export configuration", "*.json", false, A_UNKNOWN, FileName());
    if (chosen.isEmpty()) return;
    juce::String text;
    configurations_[static_cast<size_t>(row)]->toJson(text);
    if (!writeText(chosen, text))
        showMessageBox("Save error", "Could not save export configuration: '" + chosen.getFullString() + "'", nullptr,
                       MESSAGE_BOX_INFO);
}

}  // namespace Veltra
