// The common geometry import section: its rows in a nested grid, the values it shows and writes, and the
// rule between the face-varying interpolation and "Propagate corners".
#include "preferences/CommonGeometryImportPrefsComponent.h"

#include "AttributeControls.h"
#include "nodes/Attribute.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

using preferences::showValue;
using preferences::write;

// A_GEOIMP_DEFAULT_HAIR_INTERPOLATION starts at 0, so its item ids are the values plus 1.
constexpr int kHairInterpolationOffset = 1;
// The face-varying interpolation under which corners may be propagated: "Edge and corners".
constexpr int kFaceVaryingCornersPlus = 3;

// The ids are the stored attribute values, because this box is shown and written without an
// offset. Renumbering an item would change the meaning of values already stored; reordering the
// entries changes just the list on screen.
const ComboBoxItem kUnits[] = {
    {"Millimeters", 1}, {"Centimeters", 2}, {"Decimeters", 3},     {"Meters", 4},
    {"Decameters", 5},  {"Hectometers", 6}, {"Kilometers", 7},     {"Inches", 8},
    {"Feet", 9},        {"Yards", 10},      {"Furlongs", 11},      {"Miles", 12},
    {"DAZ Studio unit", 13},                {"Poser native unit", 14},
};
const ComboBoxItem kWindingOrders[] = {{"Counterclockwise", 1}, {"Clockwise", 2}};
const ComboBoxItem kObjectLayers[] = {
    {"Hide pin", 1}, {"Single pin for all object", 2}, {"Pin for each object", 3}};
// These ids sit one above the stored values: a stored 0 shows "Hair length" (id 1) and a stored 1
// shows "Segment count" (id 2). Reading and writing must both pass kHairInterpolationOffset to
// stay in step.
const ComboBoxItem kHairInterpolations[] = {{"Hair length", 1}, {"Segment count", 2}};
// The entries are in display order, not id order: the smooth variant is listed second but is
// stored as 4. Selection goes by id, so the position in the list has no effect on the stored
// value.
const ComboBoxItem kSubdivisionSchemes[] = {
    {"Catmull Clark", 1}, {"Catmull Clark (Smooth variant)", 4}, {"Loop", 2}, {"Bilinear", 3}};
const ComboBoxItem kBoundaryInterpolations[] = {{"None", 1}, {"Edge only", 2}, {"Edge and corner", 3}};
// Listed in display order with the stored values as ids, so "None" is 2 and "All" is 1. The id 3
// of "Edge and corners" must match kFaceVaryingCornersPlus, which decides when "Propagate corners"
// is enabled.
const ComboBoxItem kFaceVaryingInterpolations[] = {
    {"None", 2}, {"Corners only", 5}, {"Edge and corners", 3}, {"Boundaries", 4}, {"All", 1}};

// N is deduced from the array, so the item count passed on follows the table when entries are
// added or removed.
template <std::size_t N>
std::unique_ptr<juce::ComboBox> comboBox(juce::Component* parent, const juce::String& tooltip,
                                         const ComboBoxItem (&items)[N]) {
    return getAppLookAndFeel().createComboBox(parent, tooltip, items, static_cast<int>(N));
}

// The hard pair of limits comes before the soft pair, all in the units of the box's value. Passing
// false for logarithmic leaves the box's scale as it was created.
std::unique_ptr<NumericBox> numericBox(juce::Component* parent, double step, double hardMin, double hardMax,
                                       double softMin, double softMax, bool logarithmic) {
    auto box = getAppLookAndFeel().createNumericBox(parent, step);
    box->setLimits(hardMin, hardMax, softMin, softMax);
    if (logarithmic) box->setLogarithmic(true);
    return box;
}

}  // namespace

// The steps depend on their order: the controls must exist before the grid refers to them, the
// grid must be set up before setSize triggers a layout, and the values are filled in before the
// listener is attached. The attributes are read during construction and no reference to them is
// kept here, so a later change to the set does not reach the controls.
CommonGeometryImportPrefsComponent::CommonGeometryImportPrefsComponent(const AttributeSet& attributes)
    : layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    // The label is stored in decorations_, which keeps it alive after the lambda returns. The
    // returned reference is to the component itself and not to the vector's slot, so it stays
    // usable while further decorations are appended.
    const auto label = [&](const juce::String& text) -> juce::Component& {
        decorations_.push_back(lookAndFeel.createLabel(this, text));
        return *decorations_.back();
    };
    const auto boldLabel = [&](const juce::String& text) -> juce::Component& {
        auto made = lookAndFeel.createLabel(this, text);
        // The font has to be set before the move below, which hands the label over to decorations_
        // and leaves the local pointer empty.
        made->setFont(lookAndFeel.getFont().boldened());
        decorations_.push_back(std::move(made));
        return *decorations_.back();
    };
    const auto title = [&](const juce::String& text) -> juce::Component& {
        decorations_.push_back(lookAndFeel.createTitle(this, text));
        return *decorations_.back();
    };

    unit_ = comboBox(this, "Set the length unit used to export the mesh file.", kUnits);
    windingOrder_ = comboBox(this, "Vertex order of the polygons of the imported meshes", kWindingOrders);
    objectLayers_ = comboBox(this,
                             "Controls how object layer pins are created on the mesh node to control the discrete "
                             "objects.",
                             kObjectLayers);
    loadVertexNormals_ = lookAndFeel.createToggleButton(this, "Load vertex normals", {});
    maxSmoothAngle_ = numericBox(this, 0.1, 0.0, 180.0, 0.0, 180.0, false);
    // The hard range spans ten decades, 1e-7 to 1000, and the soft range four, 1e-5 to 0.1. On a
    // linear scale the small thicknesses would be squeezed together at one end, hence the
    // logarithmic setting.
    hairThickness_ = numericBox(this, 0.001, 1e-7, 1000.0, 1e-5, 0.1, true);
    hairInterpolation_ = comboBox(this,
                                  "Controls how hair gradient behaves by default if no W coordinates are provided in "
                                  "the input geometry.",
                                  kHairInterpolations);
    subdivisionLevel_ = numericBox(this, 1.0, 0.0, 10.0, 0.0, 10.0, false);
    subdivisionScheme_ = comboBox(this, {}, kSubdivisionSchemes);
    subdivisionSharpness_ = numericBox(this, 0.001, 0.0, 10.0, 0.0, 10.0, true);
    boundaryInterpolation_ = comboBox(this, {}, kBoundaryInterpolations);
    faceVaryingInterpolation_ = comboBox(this, {}, kFaceVaryingInterpolations);
    propagateCorners_ =
        lookAndFeel.createToggleButton(this, "Propagate corners", "Propagate corners in Edge and corner mode");

    // Both toggles of this section need this; a toggle added later needs the same call to leave
    // Return with the dialog.
    preferences::keepReturnForTheDialog(*loadVertexNormals_);
    preferences::keepReturnForTheDialog(*propagateCorners_);

    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    // Cells are given as column, then row: labels go in column 0 and their controls in column 1.
    // The spanning calls add an inclusive end cell, so 0, 3, 1, 3 covers both columns of row 3.
    grid.add(label("Length unit:"), 0, 0);
    grid.add(*unit_, 1, 0);
    grid.add(label("Polygon winding order:"), 0, 1);
    grid.add(*windingOrder_, 1, 1);
    grid.add(label("Object layers:"), 0, 2);
    grid.add(*objectLayers_, 1, 2);
    grid.addSpan(title("Object smoothing"), 0, 3, 1, 3);

    // The nested grid takes both columns of row 4, and its own cells count from 0, 0 again until
    // endNestedGrid. Its label column is therefore sized apart from the outer one.
    grid.startNestedGrid(0, 4, 1, 4, 0, 0, -1, -1);
    grid.addSpan(*loadVertexNormals_, 0, 0, 1, 0);
    grid.add(label("Max. smoothing angle:"), 0, 1);
    grid.add(*maxSmoothAngle_, 1, 1);
    // Elasticity applies to the grid currently open, so this must come before endNestedGrid; after
    // it, the call would address the outer grid's column 0.
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();

    grid.addSpan(title("Hair"), 0, 5, 1, 5);
    grid.startNestedGrid(0, 6, 1, 6, 0, 0, -1, -1);
    grid.add(label("Default hair thickness:"), 0, 0);
    grid.add(*hairThickness_, 1, 0);
    grid.add(label("Default hair gradient interpolation:"), 0, 1);
    grid.add(*hairInterpolation_, 1, 1);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();

    grid.addSpan(title("Subdivide"), 0, 7, 1, 7);
    // This grid stays open while two further grids are nested in its rows 4 and 6. Each start
    // needs its own end, and the last setColElasticity and endNestedGrid pair below belongs to
    // this one.
    grid.startNestedGrid(0, 8, 1, 8, 0, 0, -1, -1);
    grid.add(label("Subdivision level:"), 0, 0);
    grid.add(*subdivisionLevel_, 1, 0);
    grid.add(label("Subdivision scheme:"), 0, 1);
    grid.add(*subdivisionScheme_, 1, 1);
    grid.add(label("Subdivision sharpness:"), 0, 2);
    grid.add(*subdivisionSharpness_, 1, 2);
    // The two interpolation groups are indented by the default margin; without one above and below, every
    // row fits the section's fixed height.
    grid.addSpan(boldLabel("Vertex data:"), 0, 3, 1, 3);
    grid.startNestedGrid(0, 4, 1, 4, -1, 0, -1, -1);
    grid.add(label("Boundary interpolation:"), 0, 0);
    grid.add(*boundaryInterpolation_, 1, 0);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();
    grid.addSpan(boldLabel("Face-varying data:"), 0, 5, 1, 5);
    grid.startNestedGrid(0, 6, 1, 6, -1, 0, -1, -1);
    grid.add(label("Boundary interpolation:"), 0, 0);
    grid.add(*faceVaryingInterpolation_, 1, 0);
    grid.addSpan(*propagateCorners_, 0, 1, 1, 1);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();

    grid.setColElasticity(0, 0.0f);
    grid.setElasticityForAllRows(0.0f);
    grid.endSetup();
    // Changing the size makes JUCE call resized(), which runs the layout, so the size is set after
    // endSetup.
    setSize(kWidth, kHeight);

    showValue(*unit_, attributes, A_GEOIMP_SCALE_UNIT);
    showValue(*windingOrder_, attributes, A_WINDING_ORDER);
    showValue(*objectLayers_, attributes, A_GEOIMP_OBJECT_LAYER_IMPORT);
    showValue(*loadVertexNormals_, attributes, A_GEOIMP_LOAD_VERTEX_NORMALS);
    showValue(*maxSmoothAngle_, attributes, A_GEOIMP_MAX_SMOOTH_ANGLE);
    showValue(*hairThickness_, attributes, A_GEOIMP_DEFAULT_HAIR_THICKNESS);
    // The offset turns the stored value into an item id: 1 becomes 2, which selects "Segment
    // count".
    showValue(*hairInterpolation_, attributes, A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, kHairInterpolationOffset);
    showValue(*subdivisionLevel_, attributes, A_SUBD_LEVEL);
    showValue(*subdivisionScheme_, attributes, A_SUBD_SCHEME);
    showValue(*subdivisionSharpness_, attributes, A_SUBD_SHARPNESS);
    showValue(*boundaryInterpolation_, attributes, A_SUBD_BOUND_INTERP);
    showValue(*faceVaryingInterpolation_, attributes, A_SUBD_FVR_BOUND_INTERP);
    showValue(*propagateCorners_, attributes, A_SUBD_FVR_PROPAGATE_CORNERS);
    // The values above were set without notification and the listener is not attached yet, so the
    // toggle's first enabled state has to be worked out explicitly.
    updatePropagateCorners();
    faceVaryingInterpolation_->addListener(this);
}

// The combo box holds a plain pointer to its listener, so this component takes itself off while
// both still exist.
CommonGeometryImportPrefsComponent::~CommonGeometryImportPrefsComponent() {
    faceVaryingInterpolation_->removeListener(this);
}

// Callers can use this as the precondition for the constructor and applyTo, which look attributes
// up by id without first asking whether the set contains them.
bool CommonGeometryImportPrefsComponent::appliesTo(const AttributeSet& attributes) {
    return attributes.containsAllOf(meshImportAttributeInfos());
}

// Copies the state of all the controls into the target, whether or not the user touched them; the
// write helpers compare through the attribute's changed flag and pass the result to markDirty. The
// target need not be the set the controls were filled from.
void CommonGeometryImportPrefsComponent::applyTo(AttributeSet& target) const {
    write(target, A_GEOIMP_LOAD_VERTEX_NORMALS, *loadVertexNormals_);
    write(target, A_GEOIMP_MAX_SMOOTH_ANGLE, *maxSmoothAngle_);
    write(target, A_WINDING_ORDER, *windingOrder_);
    write(target, A_GEOIMP_OBJECT_LAYER_IMPORT, *objectLayers_);
    write(target, A_GEOIMP_SCALE_UNIT, *unit_);
    write(target, A_GEOIMP_DEFAULT_HAIR_THICKNESS, *hairThickness_);
    // The same offset is taken off again: "Segment count" has id 2 and is stored as 1.
    write(target, A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, *hairInterpolation_, kHairInterpolationOffset);
    // An integer attribute: the float write truncates toward zero.
    write(target, A_SUBD_LEVEL, *subdivisionLevel_);
    write(target, A_SUBD_SHARPNESS, *subdivisionSharpness_);
    write(target, A_SUBD_BOUND_INTERP, *boundaryInterpolation_);
    write(target, A_SUBD_FVR_BOUND_INTERP, *faceVaryingInterpolation_);
    write(target, A_SUBD_FVR_PROPAGATE_CORNERS, *propagateCorners_);
    write(target, A_SUBD_SCHEME, *subdivisionScheme_);
}

void CommonGeometryImportPrefsComponent::resized() { layout_->update(); }

void CommonGeometryImportPrefsComponent::comboBoxChanged(juce::ComboBox* box) {
    if (box == faceVaryingInterpolation_.get()) updatePropagateCorners();
}

// Only the enabled state follows the combo box; the tick itself is kept. Choosing "All" (id 1)
// greys the toggle out, returning to "Edge and corners" (id 3) brings it back with its earlier
// tick, and applyTo writes that tick even while the toggle is disabled.
void CommonGeometryImportPrefsComponent::updatePropagateCorners() {
    propagateCorners_->setEnabled(faceVaryingInterpolation_->getSelectedId() == kFaceVaryingCornersPlus);
}

}  // namespace Veltra
