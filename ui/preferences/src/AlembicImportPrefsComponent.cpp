// The Alembic import section: its toggles in one column, their two enable rules and the order it writes in.
#include "preferences/AlembicImportPrefsComponent.h"

#include "AttributeControls.h"
#include "nodes/Attribute.h"
#include "nodes/TypeRegistry.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// A row number in kToggles is also the index of that row's button in toggles_, so adding, removing
// or moving an entry here changes both together. The table's size is fixed by kToggleCount, which
// has to change with it.
struct AlembicToggle {
    AttributeId id;
    const char* text;
};

// In row order, which is also the order applyTo writes in.
constexpr AlembicToggle kToggles[AlembicImportPrefsComponent::kToggleCount] = {
    {A_ABCIMP_IMPORT_GEOMETRY, "Import geometry"},
    {A_ABCIMP_IMPORT_CAMERAS, "Import cameras"},
    {A_ABCIMP_EXTRA_CAMERA_INPUTS, "Create camera inputs"},
    {A_ABCIMP_MERGE_MATERIALS, "Merge materials with the same name."},
    {A_ABCIMP_LOAD_OBJECTS, "Load object layers."},
    {A_ABCIMP_MERGE_OBJECTS, "Merge object layers with the same name."},
    {A_ABCIMP_DETECT_INSTANCES, "Detect instances using checksums."},
    {A_ABCIMP_SUBDIV_ALL_MESHES, "Subdivide all meshes."},
};

}  // namespace

// Builds one toggle per table row, then derives the enabled states. That last step dereferences
// buttons found by id, so it has to wait until the loop has filled every slot of toggles_.
AlembicImportPrefsComponent::AlembicImportPrefsComponent(const AttributeSet& attributes)
    : layout_(std::make_unique<GridLayout>(*this)) {
    layout_->startSetup(-1, -1, -1, -1);
    for (int row = 0; row < kToggleCount; ++row) {
        toggles_[row] = createAttributeToggle(attributes, kToggles[row].id, kToggles[row].text);
        layout_->add(*toggles_[row], 0, static_cast<uint32_t>(row));
    }
    layout_->endSetup();
    // In JUCE a size change calls resized, which runs the layout, so the size is set after
    // endSetup.
    setSize(layout_->width(), layout_->height());
    updateDependentToggles();
}

AlembicImportPrefsComponent::~AlembicImportPrefsComponent() {
    for (auto& toggle : toggles_) toggle->removeListener(this);
}

// Makes one toggle showing the stored value of the id. The listener is added after the value is
// shown, so showing it is not answered as a click. The caller puts the button into toggles_.
std::unique_ptr<juce::ToggleButton> AlembicImportPrefsComponent::createAttributeToggle(const AttributeSet& attributes,
                                                                                      AttributeId id,
                                                                                      const juce::String& text) {
    // The description found for the id becomes the tooltip; an id without an entry gets an empty
    // one.
    const auto [info, position] = alembicImportAttributeInfos().find(id);
    const juce::String tooltip = info != nullptr ? juce::String::fromUTF8(info->description) : juce::String();
    auto toggle = getAppLookAndFeel().createToggleButton(this, text, tooltip);
    toggle->setName(TypeRegistry::instance().attributeIdName(id));
    preferences::keepReturnForTheDialog(*toggle);
    preferences::showValue(*toggle, attributes, id);
    toggle->addListener(this);
    return toggle;
}

// Searches the table for the id and returns the button of the same row, or null for an id that is
// not in kToggles. Callers in this class pass ids from the table and dereference the result
// directly.
juce::ToggleButton* AlembicImportPrefsComponent::toggleFor(AttributeId id) const {
    for (int row = 0; row < kToggleCount; ++row)
        if (kToggles[row].id == id) return toggles_[row].get();
    return nullptr;
}

// The test uses the same description table that supplies the tooltips, not the rows of kToggles.
bool AlembicImportPrefsComponent::appliesTo(const AttributeSet& attributes) {
    return attributes.containsAllOf(alembicImportAttributeInfos());
}

void AlembicImportPrefsComponent::applyTo(AttributeSet& target) const {
    // A disabled toggle is written with the state it shows.
    for (int row = 0; row < kToggleCount; ++row) preferences::write(target, kToggles[row].id, *toggles_[row]);
}

void AlembicImportPrefsComponent::resized() { layout_->update(); }

// Two toggles govern others and are handled at once. The state of the rest is simply read when
// applyTo runs.
void AlembicImportPrefsComponent::buttonClicked(juce::Button* button) {
    if (button == toggleFor(A_ABCIMP_IMPORT_CAMERAS) || button == toggleFor(A_ABCIMP_LOAD_OBJECTS))
        updateDependentToggles();
}

// Changes the enabled state and leaves the tick alone. Switching "Import cameras" off greys out a
// ticked "Create camera inputs", which is still ticked when cameras are switched on again.
void AlembicImportPrefsComponent::updateDependentToggles() {
    toggleFor(A_ABCIMP_EXTRA_CAMERA_INPUTS)->setEnabled(toggleFor(A_ABCIMP_IMPORT_CAMERAS)->getToggleState());
    toggleFor(A_ABCIMP_MERGE_OBJECTS)->setEnabled(toggleFor(A_ABCIMP_LOAD_OBJECTS)->getToggleState());
}

}  // namespace Veltra
