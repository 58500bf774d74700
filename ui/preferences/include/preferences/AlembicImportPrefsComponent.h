// The Alembic section of the geometry import settings: eight toggles named after their attributes, whose
// tooltips are the attributes' descriptions. "Create camera inputs" is enabled exactly while "Import cameras"
// is ticked, "Merge object layers with the same name." exactly while "Load object layers." is. Message thread
// only.
#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ModelTypes.h"
#include "widgets/GridLayout.h"

namespace Veltra {

class AttributeSet;

class AlembicImportPrefsComponent : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int kToggleCount = 8;

    explicit AlembicImportPrefsComponent(const AttributeSet& attributes);
    ~AlembicImportPrefsComponent() override;

    void applyTo(AttributeSet& target) const;
    // Whether the set holds every attribute of the Alembic import group.
    static bool appliesTo(const AttributeSet& attributes);

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // The toggle of one of the eight attributes; null for any other id.
    juce::ToggleButton* toggleFor(AttributeId id) const;

private:
    // A toggle with the attribute's A_ name as component name, its description as tooltip and its value as
    // state, listened to by this section.
    std::unique_ptr<juce::ToggleButton> createAttributeToggle(const AttributeSet& attributes, AttributeId id,
                                                              const juce::String& text);
    void updateDependentToggles();

    std::unique_ptr<GridLayout> layout_;
    std::array<std::unique_ptr<juce::ToggleButton>, kToggleCount> toggles_;
};

}  // namespace Veltra
