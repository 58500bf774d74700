// The export preferences panel: the render-pass export configurator over the whole panel. A host shows it and
// calls applySettings when its settings are accepted. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class RenderPassesExportConfigurator;

class ExportPreferencesComponent : public juce::Component {
public:
    ExportPreferencesComponent();
    ~ExportPreferencesComponent() override;

    void applySettings();
    RenderPassesExportConfigurator& configurator() { return *configurator_; }

    void resized() override;

private:
    std::unique_ptr<RenderPassesExportConfigurator> configurator_;
};

}  // namespace Veltra
