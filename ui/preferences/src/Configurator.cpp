// The per-pass export name editor: its grid of pass names and text editors and the storing of edited names.
#include "preferences/Configurator.h"

#include <string>
#include <utility>

#include "render/passes/RenderPassTable.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"

namespace Veltra {

// Builds one row for each pass name the configuration returns, then takes the component's size
// from the finished grid. The configuration is held by reference and written to on later edits, so
// it must outlive this component.
Configurator::Configurator(RenderPassesExportConfiguration& configuration)
    : configuration_(configuration), layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    std::vector<std::pair<RenderPassId, std::string>> names;
    configuration_.getPassFileNames(names);
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    uint32_t row = 0;
    for (const auto& [id, fileName] : names) {
        labels_.push_back(lf.createLabel(this, juce::String::fromUTF8(getRenderPassName(id)) + ": "));
        grid.add(*labels_.back(), 0, row);
        editors_.push_back(lf.createTextEditor(this, -1, 1));
        juce::TextEditor& editor = *editors_.back();
        // The text is set before the listener is added and with notification off, so filling the
        // editor does not store the name back.
        editor.setText(juce::String::fromUTF8(fileName.c_str()), false);
        editor.addListener(this);
        passOfEditor_[&editor] = id;
        grid.add(editor, 1, row);
        ++row;
    }
    grid.setElasticityForAllRows(0.0f);
    grid.setColElasticity(0, 0.0f);
    grid.endSetup();
    setSize(grid.width(), grid.height());
}

Configurator::~Configurator() = default;

// The map is keyed by editor, so the reverse lookup walks it; a pass without a row gives nullptr.
juce::TextEditor* Configurator::editorFor(RenderPassId id) const {
    for (const auto& [editor, pass] : passOfEditor_)
        if (pass == id) return editor;
    return nullptr;
}

void Configurator::resized() { layout_->update(); }

// Stores the name on every text change, without a separate apply step.
void Configurator::textEditorTextChanged(juce::TextEditor& editor) {
    const auto found = passOfEditor_.find(&editor);
    if (found != passOfEditor_.end()) configuration_.setPassFileName(found->second, editor.getText().toStdString());
}

}  // namespace Veltra
