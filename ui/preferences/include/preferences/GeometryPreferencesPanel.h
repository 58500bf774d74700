// The geometry import settings panel: the common section, then the OBJ section (or, in the reduced form, the
// lone "import smoothing groups" toggle) when the set holds the OBJ options, then the Alembic section when it
// holds the Alembic options, stacked at their own heights. The panel reads the set once, when it is built,
// keeps no reference to it, and writes only when its owner applies it. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class AlembicImportPrefsComponent;
class AttributeSet;
class CommonGeometryImportPrefsComponent;
class NodeItem;
class ObjImportPrefsComponent;

class GeometryPreferencesPanel : public juce::Component {
public:
    static constexpr int kWidth = 540;

    GeometryPreferencesPanel(const AttributeSet& attributes, bool smoothGroupsOnly);
    static std::unique_ptr<GeometryPreferencesPanel> create(const AttributeSet& attributes, bool smoothGroupsOnly);
    ~GeometryPreferencesPanel() override;

    // Writes the sections into the target (which may be another set than the one read), marking what changed;
    // evaluates nothing.
    void applyTo(AttributeSet& target) const;
    // Applies the panel to a copy of the item's attributes and copies them back without evaluating the item.
    // A null item stands for the null item.
    void applyToItem(NodeItem* item) const;

    // Each section widens to the panel's width; its height stays.
    void resized() override;

    CommonGeometryImportPrefsComponent& commonSection() const { return *common_; }
    // Null where the set or the form has none.
    ObjImportPrefsComponent* objSection() const { return obj_.get(); }
    juce::ToggleButton* smoothGroupsToggle() const { return smoothGroups_.get(); }
    AlembicImportPrefsComponent* alembicSection() const { return alembic_.get(); }

private:
    std::unique_ptr<CommonGeometryImportPrefsComponent> common_;
    std::unique_ptr<ObjImportPrefsComponent> obj_;
    std::unique_ptr<juce::ToggleButton> smoothGroups_;
    std::unique_ptr<AlembicImportPrefsComponent> alembic_;
};

}  // namespace Veltra
