// The editor of one render-pass export configuration: a row per render pass, in ascending pass id order, with
// the pass's display name and a one-line text editor holding its export name. Every change of a text is
// stored in the configuration at once. Message thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "imaging/RenderPassesExportConfiguration.h"

namespace Veltra {

class GridLayout;

class Configurator : public juce::Component, private juce::TextEditor::Listener {
public:
    explicit Configurator(RenderPassesExportConfiguration& configuration);
    ~Configurator() override;

    RenderPassesExportConfiguration& configuration() const { return configuration_; }
    // The editor of a pass; null for a pass the configuration lacks.
    juce::TextEditor* editorFor(RenderPassId id) const;
    size_t editorCount() const { return editors_.size(); }

    void resized() override;

private:
    void textEditorTextChanged(juce::TextEditor& editor) override;

    RenderPassesExportConfiguration& configuration_;
    std::unique_ptr<GridLayout> layout_;
    std::vector<std::unique_ptr<juce::Label>> labels_;
    std::vector<std::unique_ptr<juce::TextEditor>> editors_;
    std::map<juce::TextEditor*, RenderPassId> passOfEditor_;
};

}  // namespace Veltra
