// The geometry import settings panel: which sections a set gets, where they go, and the apply order.
#include "preferences/GeometryPreferencesPanel.h"

#include "AttributeControls.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"
#include "preferences/AlembicImportPrefsComponent.h"
#include "preferences/CommonGeometryImportPrefsComponent.h"
#include "preferences/ObjImportPrefsComponent.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Turns one attribute set into a column of sections and writes the edited values into another set.
// The constructor decides once which sections exist, and applyTo goes by which pointers are set,
// so the set given at construction fixes what can be written later. Target sets stay untouched
// until applyTo runs. applyToItem wraps that call for a node item.
constexpr int kSectionGap = 8;

}  // namespace

GeometryPreferencesPanel::GeometryPreferencesPanel(const AttributeSet& attributes, bool smoothGroupsOnly) {
    const bool hasObj = ObjImportPrefsComponent::appliesTo(attributes);
    const bool hasAlembic = AlembicImportPrefsComponent::appliesTo(attributes);

    common_ = std::make_unique<CommonGeometryImportPrefsComponent>(attributes);
    addAndMakeVisible(*common_);
    common_->setTopLeftPosition(0, 0);
    const int h = common_->getHeight();
    int y = h + kSectionGap;

    // smoothGroupsOnly matters only when the set has the OBJ attributes. The lone toggle then
    // takes the place of the whole OBJ section, so smoothGroups_ and obj_ are never both set.
    if (hasObj && smoothGroupsOnly) {
        smoothGroups_ = getAppLookAndFeel().createToggleButton(
            this, "import smoothing groups",
            "Use the smoothgroups in the OBJ file (if present) to define the boundaries for interpolating vertex "
            "normals");
        smoothGroups_->setName("smooth_interpolatewithsmoothgroups");
        preferences::keepReturnForTheDialog(*smoothGroups_);
        preferences::showValue(*smoothGroups_, attributes, A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES);
        smoothGroups_->setBounds(8, h + 16, 392, 24);
        // The toggle covers h + 16 to h + 40, so h + 48 leaves the same 8 pixels below it as
        // kSectionGap. With h = 100 it ends at 140 and the next section starts at 148.
        y = h + 48;
    } else if (hasObj) {
        obj_ = std::make_unique<ObjImportPrefsComponent>(attributes);
        addAndMakeVisible(*obj_);
        obj_->setTopLeftPosition(0, y);
        y += obj_->getHeight();
    }

    if (hasAlembic) {
        alembic_ = std::make_unique<AlembicImportPrefsComponent>(attributes);
        addAndMakeVisible(*alembic_);
        alembic_->setTopLeftPosition(0, y);
        y += alembic_->getHeight();
    }
    // Comes last because a size change calls resized(), which reads the section pointers.
    setSize(kWidth, y);
}

std::unique_ptr<GeometryPreferencesPanel> GeometryPreferencesPanel::create(const AttributeSet& attributes,
                                                                           bool smoothGroupsOnly) {
    return std::make_unique<GeometryPreferencesPanel>(attributes, smoothGroupsOnly);
}

GeometryPreferencesPanel::~GeometryPreferencesPanel() = default;

void GeometryPreferencesPanel::applyTo(AttributeSet& target) const {
    common_->applyTo(target);
    if (obj_ != nullptr) obj_->applyTo(target);
    if (alembic_ != nullptr) alembic_->applyTo(target);
    if (smoothGroups_ != nullptr) preferences::write(target, A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES, *smoothGroups_);
}

// The values are gathered in a copy and reach the item through one copyAttributesFrom call instead
// of one change per control.
void GeometryPreferencesPanel::applyToItem(NodeItem* item) const {
    NodeItem& target = orNull(item);
    AttributeSet copy(target.attributes());
    applyTo(copy);
    target.copyAttributesFrom(copy, 0);
}

// Only widths follow the panel. Heights and positions stay as the constructor stacked them, and
// sections that were not created are skipped.
void GeometryPreferencesPanel::resized() {
    // The lone toggle keeps the size it was given.
    for (juce::Component* section :
         {static_cast<juce::Component*>(common_.get()), static_cast<juce::Component*>(obj_.get()),
          static_cast<juce::Component*>(alembic_.get())})
        if (section != nullptr) section->setSize(getWidth() - section->getX(), section->getHeight());
}

}  // namespace Veltra
