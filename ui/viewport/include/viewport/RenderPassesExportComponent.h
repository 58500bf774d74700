// The "Render passes export" dialog: a live table of the render's passes with export check boxes, and the
// options of the export: one multi-layer EXR file or one file per pass (PNG or EXR), optionally with a
// compositing project. The export runs on a worker thread with status-bar progress while the dialog waits.
// The exporter is made by one replaceable factory, so tests can record what the dialog asks for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/FileName.h"
#include "imaging/RenderPassesExportConfiguration.h"
#include "imaging/RenderPassesExporter.h"

namespace Veltra {

class GridLayout;
class RenderPassesTableModel;
class RenderTarget;
class TitleComponent;

// Everything an exporter is made from; the names are owned here and outlive the exporter.
struct RenderPassesExportRequest {
    bool discreteFiles = false;
    std::vector<RenderPassId> passIds;
    std::vector<std::string> passNames;  // one per id
    FileName target;                     // the EXR file, or the folder of the discrete files
    std::string nameTemplate;            // discrete files only
    TonemapType tonemapType = HDR_TONEMAP_LINEAR;
    bool exr = true;
    int compression = 4;
    bool half = false;
    bool writeProject = false;
    std::string projectName;  // discrete files only; empty without project

    // The exporter's pass list, naming into passNames.
    std::vector<RenderPassExportEntry> entries() const;
};

using RenderPassesExporterFactory =
    std::function<std::unique_ptr<RenderPassesExporter>(RenderExportSource&, const RenderPassesExportRequest&)>;
// Replaces the factory (an empty one restores the real exporters); returns the previous one.
RenderPassesExporterFactory setRenderPassesExporterFactory(RenderPassesExporterFactory factory);

class RenderPassesExportComponent : public juce::Component, public juce::Button::Listener {
public:
    static void showWindow();

    // Exports from the render target (null: the application's).
    explicit RenderPassesExportComponent(RenderTarget* target = nullptr);
    ~RenderPassesExportComponent() override;

    void exportRenderPasses();
    static void setTextFieldEnabled(juce::TextEditor& editor, juce::Label& label, bool enabled);

    RenderPassesTableModel& tableModel() { return *model_; }
    juce::TableListBox& table() { return *table_; }
    juce::ComboBox& configurationBox() { return *configurationBox_; }
    juce::ComboBox& compressionBox() { return *compressionBox_; }
    juce::ComboBox& fileTypeBox() { return *fileTypeBox_; }
    juce::ToggleButton& halfToggle() { return *halfToggle_; }
    juce::ToggleButton& tonemapToggle() { return *tonemapToggle_; }
    juce::ToggleButton& discreteToggle() { return *discreteToggle_; }
    juce::ToggleButton& projectToggle() { return *projectToggle_; }
    juce::TextEditor& templateEditor() { return *templateEditor_; }
    juce::TextEditor& projectEditor() { return *projectEditor_; }
    juce::Label& fileTypeLabel() { return *fileTypeLabel_; }
    juce::Label& templateLabel() { return *templateLabel_; }
    juce::Label& projectLabel() { return *projectLabel_; }
    juce::TextButton& exportButton() { return *exportButton_; }
    juce::TextButton& selectAllButton() { return *selectAllButton_; }
    juce::TextButton& unselectAllButton() { return *unselectAllButton_; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void updateFieldStates();

    RenderTarget* target_;
    std::unique_ptr<RenderPassesTableModel> model_;
    std::vector<RenderPassesExportConfigurationRef> configurations_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<TitleComponent> passesTitle_;
    std::unique_ptr<juce::TableListBox> table_;
    std::unique_ptr<juce::TextButton> selectAllButton_, unselectAllButton_;
    std::unique_ptr<TitleComponent> optionsTitle_;
    std::unique_ptr<juce::Label> configurationLabel_;
    std::unique_ptr<juce::ComboBox> configurationBox_;
    std::unique_ptr<juce::Label> compressionLabel_;
    std::unique_ptr<juce::ComboBox> compressionBox_;
    std::unique_ptr<juce::ToggleButton> halfToggle_, tonemapToggle_, discreteToggle_;
    std::unique_ptr<juce::Label> fileTypeLabel_;
    std::unique_ptr<juce::ComboBox> fileTypeBox_;
    std::unique_ptr<juce::Label> templateLabel_;
    std::unique_ptr<juce::TextEditor> templateEditor_;
    std::unique_ptr<juce::ToggleButton> projectToggle_;
    std::unique_ptr<juce::Label> projectLabel_;
    std::unique_ptr<juce::TextEditor> projectEditor_;
    std::unique_ptr<juce::TextButton> exportButton_, closeButton_;
};

}  // namespace Veltra
