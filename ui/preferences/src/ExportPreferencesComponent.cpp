// The export preferences panel: the configurator over the whole panel.
#include "preferences/ExportPreferencesComponent.h"

#include "preferences/RenderPassesExportConfigurator.h"

namespace Veltra {

ExportPreferencesComponent::ExportPreferencesComponent()
    : configurator_(std::make_unique<RenderPassesExportConfigurator>()) {
    addAndMakeVisible(*configurator_);
    setSize(configurator_->getWidth(), configurator_->getHeight());
}

ExportPreferencesComponent::~ExportPreferencesComponent() = default;

void ExportPreferencesComponent::applySettings() { configurator_->applySettings(); }

void ExportPreferencesComponent::resized() { configurator_->setBounds(getLocalBounds()); }

}  // namespace Veltra
