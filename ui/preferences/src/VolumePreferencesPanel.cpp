// The volume import settings panel: its grid of rows, the grids of the file it offers, the velocity mode and
// the order it writes in.
#include "preferences/VolumePreferencesPanel.h"

#include <string>

#include "AttributeControls.h"
#include "nodes/Attribute.h"
#include "preferences/VdbGridNames.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// Edits the volume import attributes, offering the grid names found in the given file. The
// constructor lists those names, builds and lays out the controls, then loads the stored values;
// edits stay in the controls until applyTo writes them into an attribute set of the caller's
// choice. velocityMode_ ties the parts together: the constructor derives it from the stored names,
// buttonClicked changes it, updateVelocityControls shows it, and applyTo uses it to decide which
// velocity names to write and which to clear.
constexpr int kVelocityRadioGroup = 1;
// Width in pixels of the X, Y and Z fields, which share one row.
constexpr int kComponentFieldWidth = 100;

// Ids start at 1 because a JUCE combo box uses 0 for "nothing selected": two names get ids 1 and
// 2. They are only positions in this file's list.
std::vector<ComboBoxItem> numbered(const std::vector<std::string>& names) {
    std::vector<ComboBoxItem> items;
    items.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) items.push_back({names[i], static_cast<int>(i + 1)});
    return items;
}

// Sets a step and, on request, a logarithmic scale, but no bounds of its own.
std::unique_ptr<NumericBox> unlimitedBox(juce::Component* parent, double step, bool logarithmic) {
    auto box = getAppLookAndFeel().createNumericBox(parent, step);
    if (logarithmic) box->setLogarithmic(true);
    return box;
}

}  // namespace

// Built once on first use and then shared by reference; ids follow list order from 1, so 4 is
// meters.
const std::vector<ComboBoxItem>& VolumePreferencesPanel::unitItems() {
    static const std::vector<ComboBoxItem> units = {
        {"millimeters", 1}, {"centimeters", 2}, {"decimeters", 3},      {"meters", 4},
        {"decameters", 5},  {"hectometers", 6}, {"kilometers", 7},      {"inches", 8},
        {"feet", 9},        {"yards", 10},      {"furlongs", 11},       {"miles", 12},
        {"DAZ Studio unit", 13},                {"Poser native unit", 14},
    };
    return units;
}

// The order matters: controls must exist before the grid takes references to them, and the items
// must be in the boxes before showGridName searches them for the stored names.
VolumePreferencesPanel::VolumePreferencesPanel(const PackagedFileName& file, const AttributeSet& attributes)
    : layout_(std::make_unique<GridLayout>(*this)) {
    // The file is read just once, here. A file that is missing or fails to load yields empty lists
    // rather than an exception, and the panel then falls back to typed names.
    const VdbGridNames grids = listVdbGridNames(file);
    const std::vector<ComboBoxItem> scalarItems = numbered(grids.scalar);
    const std::vector<ComboBoxItem> vectorItems = numbered(grids.vector);

    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    // decorations_ owns the label. The returned reference stays valid when the vector grows,
    // because only the owning pointers move, not the components.
    const auto label = [&](const juce::String& text) -> juce::Component& {
        decorations_.push_back(lookAndFeel.createLabel(this, text));
        return *decorations_.back();
    };
    const auto title = [&](const juce::String& text) -> juce::Component& {
        decorations_.push_back(lookAndFeel.createTitle(this, text));
        return *decorations_.back();
    };

    const std::vector<ComboBoxItem>& units = unitItems();
    unit_ = lookAndFeel.createComboBox(this, {}, units.data(), static_cast<int>(units.size()));
    isoValue_ = unlimitedBox(this, 0.001, false);
    absorption_ = gridField(scalarItems);
    absorptionScale_ = unlimitedBox(this, 0.01, true);
    scattering_ = gridField(scalarItems);
    scatteringScale_ = unlimitedBox(this, 0.01, true);
    emission_ = gridField(scalarItems);
    emissionScale_ = unlimitedBox(this, 0.01, true);
    motionBlur_ = lookAndFeel.createToggleButton(this, {}, {});
    velocityScale_ = unlimitedBox(this, 0.01, true);
    vectorToggle_ = lookAndFeel.createToggleButton(this, {}, {});
    // JUCE lets at most one button of a radio group under the same parent be on, so switching one
    // velocity toggle on switches the other off.
    vectorToggle_->setRadioGroupId(kVelocityRadioGroup, juce::dontSendNotification);
    vector_ = gridField(vectorItems);
    componentToggle_ = lookAndFeel.createToggleButton(this, {}, {});
    componentToggle_->setRadioGroupId(kVelocityRadioGroup, juce::dontSendNotification);
    x_ = gridField(scalarItems, kComponentFieldWidth);
    y_ = gridField(scalarItems, kComponentFieldWidth);
    z_ = gridField(scalarItems, kComponentFieldWidth);

    for (juce::Button* toggle : {motionBlur_.get(), vectorToggle_.get(), componentToggle_.get()})
        preferences::keepReturnForTheDialog(*toggle);

    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    grid.add(label("Import scale:"), 0, 0);
    grid.add(*unit_, 1, 0);
    grid.add(label("Levelset iso-value:"), 0, 1);
    grid.add(*isoValue_, 1, 1);
    grid.addSpan(title("VDB grid mapping"), 0, 2, 1, 2);

    // Cells count from 0 again until endNestedGrid, so row 0 below lies inside row 3 of the outer
    // grid.
    grid.startNestedGrid(0, 3, 1, 3, 0, 0, -1, -1);
    // Borrowed pointers, used only to build the three alike rows; the members keep ownership.
    const struct {
        const char* caption;
        juce::ComboBox* field;
        NumericBox* scale;
    } channels[] = {{"Absorption grid:", absorption_.get(), absorptionScale_.get()},
                    {"Scattering grid:", scattering_.get(), scatteringScale_.get()},
                    {"Emission grid:", emission_.get(), emissionScale_.get()}};
    uint32_t row = 0;
    for (const auto& channel : channels) {
        grid.add(label(channel.caption), 0, row);
        grid.add(*channel.field, 1, row);
        grid.add(label("Scale:"), 2, row);
        grid.add(*channel.scale, 3, row);
        ++row;
    }
    grid.setColElasticity(0, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.endNestedGrid();

    grid.addSpan(title("Velocity motion blur"), 0, 4, 1, 4);
    grid.startNestedGrid(0, 5, 1, 5, 0, 0, -1, -1);
    grid.add(label("Motion blur enabled:"), 0, 0);
    // The component row further down needs eight columns, 0 to 7, so rows with a single control
    // stretch theirs from column 1 to 7.
    grid.addSpan(*motionBlur_, 1, 0, 7, 0);
    grid.add(label("Scale:"), 0, 1);
    grid.addSpan(*velocityScale_, 1, 1, 7, 1);
    grid.add(label("Vector grid:"), 0, 2);
    grid.add(*vectorToggle_, 1, 2);
    grid.addSpan(*vector_, 2, 2, 7, 2);
    grid.add(label("Component grids: "), 0, 3);
    grid.add(*componentToggle_, 1, 3);
    grid.add(label("X:"), 2, 3);
    grid.add(*x_, 3, 3);
    grid.add(label("Y:"), 4, 3);
    grid.add(*y_, 5, 3);
    grid.add(label("Z:"), 6, 3);
    grid.add(*z_, 7, 3);
    // These columns hold labels and toggles. Columns 3, 5 and 7, with the X, Y and Z fields, keep
    // the default elasticity.
    for (const uint32_t column : {0u, 1u, 2u, 4u, 6u}) grid.setColElasticity(column, 0.0f);
    grid.endNestedGrid();

    // The nested grid is closed, so this addresses column 0 of the outer grid, the captions.
    grid.setColElasticity(0, 0.0f);
    grid.setElasticityForAllRows(0.0f);
    grid.endSetup();
    // A size change makes JUCE call resized, which uses layout_, so this has to follow endSetup.
    setSize(grid.width(), grid.height());

    // The stored values, without notification.
    preferences::showValue(*unit_, attributes, A_GEOIMP_SCALE_UNIT);
    preferences::showValue(*isoValue_, attributes, A_VOLUME_ISOVALUE);
    preferences::showValue(*absorptionScale_, attributes, A_VOLUME_ABSORPTION_SCALE);
    preferences::showValue(*scatteringScale_, attributes, A_VOLUME_SCATTER_SCALE);
    preferences::showValue(*emissionScale_, attributes, A_VOLUME_EMISSION_SCALE);
    preferences::showValue(*velocityScale_, attributes, A_VOLUME_VELOCITY_SCALE);

    const auto stored = [&attributes](AttributeId id) { return std::string(attributes.attribute(id).getString()); };
    const std::string componentX = stored(A_VOLUME_VELOCITY_ID_X);
    const std::string componentY = stored(A_VOLUME_VELOCITY_ID_Y);
    const std::string componentZ = stored(A_VOLUME_VELOCITY_ID_Z);
    // Without float grids there is nothing to choose from: every field takes typed names.
    const bool editable = scalarItems.empty();
    showGridName(*absorption_, stored(A_VOLUME_ABSORPTION_ID), editable);
    showGridName(*scattering_, stored(A_VOLUME_SCATTER_ID), editable);
    showGridName(*emission_, stored(A_VOLUME_EMISSION_ID), editable);
    // The flag depends on float grids alone: in a file with float grids but no vector grids, this
    // field is a fixed list without items.
    showGridName(*vector_, stored(A_VOLUME_VELOCITY_ID), editable);
    showGridName(*x_, componentX, editable);
    showGridName(*y_, componentY, editable);
    showGridName(*z_, componentZ, editable);
    preferences::showValue(*motionBlur_, attributes, A_VOLUME_MOTION_BLUR_ENABLED);

    // Component mode needs all three names. With only X and Y stored, the panel starts in vector
    // mode, and applyTo would then clear both.
    velocityMode_ = !componentX.empty() && !componentY.empty() && !componentZ.empty() ? kComponentMode
                                                                                      : kVectorGridMode;
    updateVelocityControls();
    // Registered after the controls are filled, so loading the stored values cannot reach
    // buttonClicked.
    vectorToggle_->addListener(this);
    componentToggle_->addListener(this);
}

std::unique_ptr<VolumePreferencesPanel> VolumePreferencesPanel::create(const PackagedFileName& file,
                                                                       const AttributeSet& attributes) {
    return std::make_unique<VolumePreferencesPanel>(file, attributes);
}

// The panel listens to its own children, so it unregisters while they still exist.
VolumePreferencesPanel::~VolumePreferencesPanel() {
    vectorToggle_->removeListener(this);
    componentToggle_->removeListener(this);
    // The members delete the children, the layout last.
}

// A width of 0 or less keeps the size the box was created with.
std::unique_ptr<juce::ComboBox> VolumePreferencesPanel::gridField(const std::vector<ComboBoxItem>& items, int width) {
    auto field = getAppLookAndFeel().createComboBox(this, {}, items.data(), static_cast<int>(items.size()));
    if (width > 0) field->setSize(width, field->getHeight());
    return field;
}

// An editable field takes the name as it is. A fixed list selects the first item with exactly that
// text: with items "density" and "heat", a stored "heat" selects index 1, while "smoke" matches
// nothing and leaves the field blank, which applyTo then writes as an empty name.
void VolumePreferencesPanel::showGridName(juce::ComboBox& field, const std::string& name, bool editable) {
    field.setEditableText(editable);
    const juce::String text = juce::String::fromUTF8(name.c_str());
    if (editable) {
        field.setText(text, juce::dontSendNotification);
        return;
    }
    for (int i = 0; i < field.getNumItems(); ++i) {
        if (field.getItemText(i) == text) {
            field.setSelectedItemIndex(i, juce::dontSendNotification);
            return;
        }
    }
    field.setSelectedItemIndex(-1, juce::dontSendNotification);
}

void VolumePreferencesPanel::applyTo(AttributeSet& target) const {
    using preferences::writeString;
    preferences::write(target, A_GEOIMP_SCALE_UNIT, *unit_);
    preferences::write(target, A_VOLUME_ISOVALUE, *isoValue_);
    preferences::write(target, A_VOLUME_ABSORPTION_SCALE, *absorptionScale_);
    preferences::write(target, A_VOLUME_SCATTER_SCALE, *scatteringScale_);
    preferences::write(target, A_VOLUME_EMISSION_SCALE, *emissionScale_);
    preferences::write(target, A_VOLUME_VELOCITY_SCALE, *velocityScale_);
    // Grid fields are stored by text, not by item id, since ids depend on the file's grid order
    // and typed names have none.
    writeString(target, A_VOLUME_ABSORPTION_ID, absorption_->getText().toStdString());
    writeString(target, A_VOLUME_SCATTER_ID, scattering_->getText().toStdString());
    writeString(target, A_VOLUME_EMISSION_ID, emission_->getText().toStdString());
    preferences::write(target, A_VOLUME_MOTION_BLUR_ENABLED, *motionBlur_);
    // If one of the three names is left empty here, the next panel built from these attributes
    // opens in vector mode.
    if (velocityMode_ == kComponentMode) {
        writeString(target, A_VOLUME_VELOCITY_ID_X, x_->getText().toStdString());
        writeString(target, A_VOLUME_VELOCITY_ID_Y, y_->getText().toStdString());
        writeString(target, A_VOLUME_VELOCITY_ID_Z, z_->getText().toStdString());
        writeString(target, A_VOLUME_VELOCITY_ID, {});
    } else {
        // Clearing is what makes the mode last: the constructor picks component mode whenever all
        // three names are present, so leftovers would override the vector grid.
        writeString(target, A_VOLUME_VELOCITY_ID_X, {});
        writeString(target, A_VOLUME_VELOCITY_ID_Y, {});
        writeString(target, A_VOLUME_VELOCITY_ID_Z, {});
        writeString(target, A_VOLUME_VELOCITY_ID, vector_->getText().toStdString());
    }
}

void VolumePreferencesPanel::updateVelocityControls() {
    // Any other mode value leaves the controls as they are.
    if (velocityMode_ != kVectorGridMode && velocityMode_ != kComponentMode) return;
    const bool vectorMode = velocityMode_ == kVectorGridMode;
    // Setting the toggles without notification keeps this from calling back into buttonClicked.
    // The disabled fields keep their contents, so switching the mode back brings the earlier
    // choice up again.
    vectorToggle_->setToggleState(vectorMode, juce::dontSendNotification);
    componentToggle_->setToggleState(!vectorMode, juce::dontSendNotification);
    vector_->setEnabled(vectorMode);
    x_->setEnabled(!vectorMode);
    y_->setEnabled(!vectorMode);
    z_->setEnabled(!vectorMode);
}

void VolumePreferencesPanel::resized() { layout_->update(); }

void VolumePreferencesPanel::buttonClicked(juce::Button* button) {
    if (button != vectorToggle_.get() && button != componentToggle_.get()) return;
    // The mode comes from the vector toggle's state, not from which button reported, because a
    // radio button switched off by its partner can report a click too.
    velocityMode_ = vectorToggle_->getToggleState() ? kVectorGridMode : kComponentMode;
    updateVelocityControls();
    repaint();
}

}  // namespace Veltra
