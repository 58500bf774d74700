// The OBJ import section: its rows and texture grid, the values it shows and the order it writes them in.
#include "preferences/ObjImportPrefsComponent.h"

#include "AttributeControls.h"
#include "nodes/Attribute.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// A_OBJIMP_COLOR_SPACE starts at 0 (linear), so its item ids are the values plus 1.
constexpr int kColorSpaceOffset = 1;
// The ids start at 1 because a JUCE combo box uses 0 for "nothing selected". A stored 1 therefore
// shows as id 2, sRGB.
const ComboBoxItem kColorSpaces[] = {{"linear", 1}, {"sRGB", 2}};

}  // namespace

// Creates and places every control first and fills in the values from attributes at the end. The
// helpers return references for the grid, while decorations_ and toggles_ keep the controls alive.
ObjImportPrefsComponent::ObjImportPrefsComponent(const AttributeSet& attributes)
    : layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const auto label = [&](const juce::String& text) -> juce::Component& {
        decorations_.push_back(lookAndFeel.createLabel(this, text));
        return *decorations_.back();
    };
    const auto title = [&](const juce::String& text) -> juce::Component& {
        decorations_.push_back(lookAndFeel.createTitle(this, text));
        return *decorations_.back();
    };
    // This only sets capacity. makeToggle returns a reference to the button itself and not to the
    // vector's element, so growth of the vector would not invalidate what the grid was given.
    toggles_.reserve(21);

    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    grid.add(makeToggle(A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES, "Import smoothing groups",
                        "Use the smoothgroups in the OBJ file (if present) to define the boundaries for "
                        "interpolating vertex normals"),
             0, 0);
    grid.add(makeToggle(A_OBJIMP_IMPORT_MATERIALS, "Import materials from MTL files",
                        "Import materials from the supplied MTL file (if available)"),
             0, 1);
    grid.add(title("Materials"), 0, 2);

    grid.startNestedGrid(0, 3, 0, 3, -1, -1, -1, -1);
    // The heading spans columns 0 to 2, above the three toggles of the next row.
    grid.addSpan(title("Material types"), 0, 0, 2, 0);
    grid.add(makeToggle(A_OBJIMP_DIFFUSE, "Diffuse", "Import diffuse type materials"), 0, 1);
    grid.add(makeToggle(A_OBJIMP_GLOSSY, "Glossy", "Import glossy type materials"), 1, 1);
    grid.add(makeToggle(A_OBJIMP_SPECULAR, "Specular", "Import specular type materials"), 2, 1);
    grid.endNestedGrid();

    grid.add(makeToggle(A_OBJIMP_IMPORT_IMAGE_TEXTURES, "Import image textures", "Import image textures if supplied"),
             0, 4);

    grid.startNestedGrid(0, 5, 0, 5, -1, -1, -1, -1);
    grid.addSpan(title("Texture types"), 0, 0, 2, 0);
    grid.add(makeToggle(A_OBJIMP_TEX_DIFFUSE, "Diffuse (Kd)", "Import diffuse texture maps"), 0, 1);
    // Keeps column 1 occupied in rows without a middle option, so that "Load as float image" lines
    // up in column 2 with the bump and opacity rows, which do have one.
    grid.addEmpty(1, 1);
    grid.add(makeToggle(A_OBJIMP_TEX_DIFFUSE_AS_FLOAT, "Load as float image",
                        "Load diffuse texture maps as float image nodes"),
             2, 1);
    grid.add(makeToggle(A_OBJIMP_TEX_SPECULAR, "Specular (Ks)", "Import specular texture maps"), 0, 2);
    grid.addEmpty(1, 2);
    grid.add(makeToggle(A_OBJIMP_TEX_SPECULAR_AS_FLOAT, "Load as float image",
                        "Load specular texture maps as float image nodes"),
             2, 2);
    grid.add(makeToggle(A_OBJIMP_TEX_ROUGHNESS, "Roughness (Ns)", "Import roughness maps"), 0, 3);
    grid.addEmpty(1, 3);
    grid.add(makeToggle(A_OBJIMP_TEX_ROUGHNESS_AS_FLOAT, "Load as float image",
                        "Load roughness maps as float image nodes"),
             2, 3);
    grid.add(makeToggle(A_OBJIMP_TEX_BUMP, "Bump (Kd)", "Import bump texture maps"), 0, 4);
    grid.add(makeToggle(A_OBJIMP_TEX_BUMP_USE_SCALE, "Multiply with amount",
                        "Set the power of the bump map texture node to the supplied bump amount"),
             1, 4);
    grid.add(makeToggle(A_OBJIMP_TEX_BUMP_AS_FLOAT, "Load as float image", "Load bump maps as float image nodes"), 2,
             4);
    grid.add(makeToggle(A_OBJIMP_TEX_OPACITY, "Opacity (d)", "Import opacity maps"), 0, 5);
    grid.add(makeToggle(A_OBJIMP_TEX_AUTO_ALPHA_IMAGE, "Auto alpha image",
                        "Automatically loads the opacity map as alphaimage, if alpha channel is detected"),
             1, 5);
    grid.add(makeToggle(A_OBJIMP_TEX_OPACITY_AS_FLOAT, "Load as float image",
                        "Load opacity maps as float image nodes"),
             2, 5);
    grid.endNestedGrid();

    glossySpecularScale_ = lookAndFeel.createNumericBox(this, 0.001);
    glossySpecularScale_->setLimits(0.0, 1.0, 0.0, 1.0);
    grid.startNestedGrid(0, 6, 0, 6, 0, 0, -1, -1);
    grid.add(label("Glossy specular scale:"), 0, 0);
    grid.add(*glossySpecularScale_, 1, 0);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();

    grid.add(makeToggle(A_OBJIMP_INVERT_OPACITY_VALUE, "Invert opacity values", "Invert the imported opacity values"),
             0, 7);
    grid.add(makeToggle(A_OBJIMP_INVERT_OPACITY_TEX, "Invert opacity textures",
                        "Enable the invert setting for opacity textures"),
             0, 8);

    // The final 2 is the number of entries in kColorSpaces and has to change with that array.
    colorSpace_ = lookAndFeel.createComboBox(
        this,
        "Some applications export colors as linear values, while others just export them in the screen color "
        "space. For the latter select sRGB if you want to import more accurate colors.",
        kColorSpaces, 2);
    grid.startNestedGrid(0, 9, 0, 9, 0, 0, -1, -1);
    grid.add(label("RGB colors are:"), 0, 0);
    grid.add(*colorSpace_, 1, 0);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();

    grid.setElasticityForAllRows(0.0f);
    grid.endSetup();
    // Uses fixed dimensions, not the grid's computed ones, so an added row may also need a larger
    // kHeight. GeometryPreferencesPanel reads this height to place the next section.
    setSize(kWidth, kHeight);

    // Every toggle made through makeToggle gets its value here by its stored id. Writing is
    // different: applyTo names each id itself, so a new toggle must be added there too or its
    // setting is shown but never saved.
    for (const Toggle& toggle : toggles_) preferences::showValue(*toggle.button, attributes, toggle.id);
    preferences::showValue(*glossySpecularScale_, attributes, A_OBJIMP_GLOSSY_SPECULAR_SCALE);
    preferences::showValue(*colorSpace_, attributes, A_OBJIMP_COLOR_SPACE, kColorSpaceOffset);
}

ObjImportPrefsComponent::~ObjImportPrefsComponent() = default;

// Pairs the button with its attribute id, the key by which toggleFor finds it again. Each id
// should be used once, since the search stops at the first match.
juce::ToggleButton& ObjImportPrefsComponent::makeToggle(AttributeId id, const juce::String& text,
                                                        const juce::String& tooltip) {
    toggles_.push_back({id, getAppLookAndFeel().createToggleButton(this, text, tooltip)});
    preferences::keepReturnForTheDialog(*toggles_.back().button);
    return *toggles_.back().button;
}

// A linear search through toggles_; gives null for an id that has no toggle.
juce::ToggleButton* ObjImportPrefsComponent::toggleFor(AttributeId id) const {
    for (const Toggle& toggle : toggles_)
        if (toggle.id == id) return toggle.button.get();
    return nullptr;
}

// An id without a toggle is passed over, leaving that attribute of the target as it was.
void ObjImportPrefsComponent::writeToggle(AttributeSet& target, AttributeId id) const {
    if (const juce::ToggleButton* toggle = toggleFor(id)) preferences::write(target, id, *toggle);
}

// All of the OBJ attributes have to be present; a set with only some of them gets no OBJ section.
// GeometryPreferencesPanel uses this test to build the section, and the dialog runner uses it to
// decide on scrolling, so both follow a change made here.
bool ObjImportPrefsComponent::appliesTo(const AttributeSet& attributes) {
    return attributes.containsAllOf(objImportAttributeInfos());
}

// Writes in a fixed order that is spelled out here and does not follow toggles_. The two differ at
// the end: the constructor makes the toggle for inverted opacity values before the one for
// textures, while the texture setting is written first here, after the glossy specular scale.
// Reordering rows on screen therefore leaves the write order alone.
void ObjImportPrefsComponent::applyTo(AttributeSet& target) const {
    for (const AttributeId id :
         {A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES, A_OBJIMP_IMPORT_MATERIALS, A_OBJIMP_DIFFUSE, A_OBJIMP_GLOSSY,
          A_OBJIMP_SPECULAR, A_OBJIMP_IMPORT_IMAGE_TEXTURES, A_OBJIMP_TEX_DIFFUSE, A_OBJIMP_TEX_DIFFUSE_AS_FLOAT,
          A_OBJIMP_TEX_SPECULAR, A_OBJIMP_TEX_SPECULAR_AS_FLOAT, A_OBJIMP_TEX_ROUGHNESS,
          A_OBJIMP_TEX_ROUGHNESS_AS_FLOAT, A_OBJIMP_TEX_BUMP, A_OBJIMP_TEX_BUMP_USE_SCALE, A_OBJIMP_TEX_BUMP_AS_FLOAT,
          A_OBJIMP_TEX_OPACITY, A_OBJIMP_TEX_AUTO_ALPHA_IMAGE, A_OBJIMP_TEX_OPACITY_AS_FLOAT})
        writeToggle(target, id);
    preferences::write(target, A_OBJIMP_GLOSSY_SPECULAR_SCALE, *glossySpecularScale_);
    writeToggle(target, A_OBJIMP_INVERT_OPACITY_TEX);
    writeToggle(target, A_OBJIMP_INVERT_OPACITY_VALUE);
    // Takes the same offset as showValue in the constructor, so that a value survives the round
    // trip: 0 is shown as id 1 and comes back as 0. Changing the offset in one place alone would
    // shift the stored colour space.
    preferences::write(target, A_OBJIMP_COLOR_SPACE, *colorSpace_, kColorSpaceOffset);
}

// The constructor's setSize leads here as well, which is why layout_ is created in the initializer
// list and the setup is finished before the size is set.
void ObjImportPrefsComponent::resized() { layout_->update(); }

}  // namespace Veltra
