// The controls preferences page: its rows in the grid, the seven navigation strips with their attributes, and
// the loading and storing of the multiplier, the 3D mouse and the node graph editor's scroll action.
#include "preferences/ControlsPreferencesComponent.h"

#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "preferences/ViewportNavigationConfigurator.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// One navigation strip: its row label and the three attributes handed to its
// ViewportNavigationConfigurator.
struct NavigationAction {
    const char* caption;
    AttributeId mouseButton;
    AttributeId invert;
    AttributeId modifierKey;
};

// In the order of ControlsPreferencesComponent::Action.
constexpr NavigationAction kNavigationActions[] = {
    {"Camera orbit:", A_CAM_ORBIT_MOUSE_BUTTON, A_CAM_ORBIT_INVERT_FLAG, A_CAM_ORBIT_MOD_KEY},
    {"Camera move:", A_CAM_MOVE_MOUSE_BUTTON, A_CAM_MOVE_INVERT_FLAG, A_CAM_MOVE_MOD_KEY},
    {"Camera dolly:", A_CAM_DOLLY_MOUSE_BUTTON, A_CAM_DOLLY_INVERT_FLAG, A_CAM_DOLLY_MOD_KEY},
    {"Camera rotate:", A_CAM_ROTATE_MOUSE_BUTTON, A_CAM_ROTATE_INVERT_FLAG, A_CAM_ROTATE_MOD_KEY},
    {"Camera roll:", A_CAM_ROLL_MOUSE_BUTTON, A_CAM_ROLL_INVERT_FLAG, A_CAM_ROLL_MOD_KEY},
    {"Image zoom:", A_IMAGE_ZOOM_MOUSE_BUTTON, A_IMAGE_ZOOM_INVERT_FLAG, A_IMAGE_ZOOM_MOD_KEY},
    {"Image pan:", A_IMAGE_PAN_MOUSE_BUTTON, A_IMAGE_PAN_INVERT_FLAG, A_IMAGE_PAN_MOD_KEY},
};
// This catches an action added without a table entry, or the reverse. It compares counts alone, so
// the order of the entries still has to be kept in line with the enum by hand.
static_assert(std::size(kNavigationActions) == ControlsPreferencesComponent::kActionCount);

// The strips store image pan before image zoom, although zoom is shown above it.
constexpr ControlsPreferencesComponent::Action kApplyOrder[] = {
    ControlsPreferencesComponent::kCameraOrbit,  ControlsPreferencesComponent::kCameraMove,
    ControlsPreferencesComponent::kCameraDolly,  ControlsPreferencesComponent::kCameraRotate,
    ControlsPreferencesComponent::kCameraRoll,   ControlsPreferencesComponent::kImagePan,
    ControlsPreferencesComponent::kImageZoom,
};

}  // namespace

// Builds the rows and fills the combo boxes with their items, but leaves the multiplier, 3D mouse
// and scroll controls without stored values until loadSettings is called. The grid setup comes
// before setSize because the size change makes JUCE call resized(), which uses the layout.
ControlsPreferencesComponent::ControlsPreferencesComponent(Node* settings)
    : settings_(settings), layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    navigationTitle_ = lf.createTitle(this, "Render viewport mouse navigation");
    grid.addSpan(*navigationTitle_, 0, 0, 1, 0);
    multiplierLabel_ = lf.createLabel(this, "Multiplier key:");
    grid.add(*multiplierLabel_, 0, 1);
    // Nested in the single cell at column 1, row 1, so that the multiplier and its key share one
    // row beside the label.
    grid.startNestedGrid(1, 1, 1, 1, 0, 0, -1, -1);
    multiplierBox_ = lf.createNumericBox(this, 0.001);
    grid.add(*multiplierBox_, 0, 0);
    // Created without items; they are added from modifierKeyItems() after the grid is set up.
    multiplierKeyBox_ = lf.createComboBox(this, {}, nullptr, 0);
    grid.add(*multiplierKeyBox_, 1, 0);
    grid.endNestedGrid();

    for (int action = 0; action < kActionCount; ++action) {
        const NavigationAction& a = kNavigationActions[action];
        // Rows 0 and 1 hold the title and the multiplier, so action 0 lands in row 2 and the
        // seventh in row 8. The rows below are fixed numbers starting at 9; another action would
        // need all of them moved down by one.
        const auto row = static_cast<uint32_t>(2 + action);
        StripRow& strip = strips_[static_cast<size_t>(action)];
        strip.label = lf.createLabel(this, a.caption);
        grid.add(*strip.label, 0, row);
        strip.configurator =
            std::make_unique<ViewportNavigationConfigurator>(settings_, a.mouseButton, a.invert, a.modifierKey);
        // The configurator is made directly and not through the look and feel with a parent, so it
        // has to be added as a child here.
        addAndMakeVisible(*strip.configurator);
        grid.add(*strip.configurator, 1, row);
    }

    spaceMouseTitle_ = lf.createTitle(this, "3D mouse");
    grid.addSpan(*spaceMouseTitle_, 0, 9, 1, 9);
    speedLabel_ = lf.createLabel(this, "3D mouse speed");
    grid.add(*speedLabel_, 0, 10);
    speedBox_ = lf.createNumericBox(this, 0.001);
    grid.add(*speedBox_, 1, 10);
    spaceMouseInvertToggle_ = lf.createToggleButton(this, "Invert 3D mouse controls.", {});
    grid.addSpan(*spaceMouseInvertToggle_, 0, 11, 1, 11);
    graphEditorTitle_ = lf.createTitle(this, "Node graph editor");
    grid.addSpan(*graphEditorTitle_, 0, 12, 1, 12);
    scrollLabel_ = lf.createLabel(this, "Scroll wheel action:");
    grid.add(*scrollLabel_, 0, 13);
    scrollBox_ = lf.createComboBox(this, {}, nullptr, 0);
    grid.add(*scrollBox_, 1, 13);
    grid.setColElasticity(0, 0.0f);
    grid.setElasticityForAllRows(0.0f);
    grid.endSetup();

    // The item ids are the stored key values, since loading and storing pass them through
    // unchanged.
    for (const ComboBoxItem& item : modifierKeyItems())
        multiplierKeyBox_->addItem(juce::String::fromUTF8(item.text.c_str()), item.id);
    for (NumericBox* box : {multiplierBox_.get(), speedBox_.get()}) {
        box->setLogarithmic(true);
        // Multiplier and speed share one range, 0.02 to 40, with equal hard and soft limits.
        box->setLimits(0.02, 40, 0.02, 40);
    }
    // Ids 1 and 2 are what the scroll action attribute stores, so they must stay as they are even
    // if the captions change.
    scrollBox_->addItem("Zoom", 1);
    scrollBox_->addItem("Scroll", 2);
    setSize(540, 488);
}

ControlsPreferencesComponent::~ControlsPreferencesComponent() = default;

// Goes through orNull so that the callers work with a reference and need no null check of their
// own.
Node& ControlsPreferencesComponent::settings() const { return orNull(settings_); }

// Fills the page's own controls without sending change notifications. The strips are not refreshed
// here; they received the settings node when they were constructed.
void ControlsPreferencesComponent::loadSettings() {
    multiplierBox_->setValue(settings().getAttributeValue<float>(A_CAM_MOD_KEY_MULTIPLIER), false);
    multiplierKeyBox_->setSelectedId(settings().getAttributeValue<int32_t>(A_CAM_MULTIPLIER_MOD_KEY),
                                     juce::dontSendNotification);
    speedBox_->setValue(settings().getAttributeValue<float>(A_SPACE_MOUSE_SENSITIVITY), false);
    spaceMouseInvertToggle_->setToggleState(settings().getAttributeValue<bool>(A_SPACE_MOUSE_INVERT),
                                            juce::dontSendNotification);
    scrollBox_->setSelectedId(settings().getAttributeValue<int32_t>(A_NODE_GRAPH_EDITOR_SCROLL_ACTION),
                              juce::dontSendNotification);
}

// Writes the page's own values and has each strip store its three attributes in between. The types
// match those loadSettings asks for: the boxes' values are narrowed to float, and the ids are
// passed as int32_t.
void ControlsPreferencesComponent::applySettings() {
    Node& node = settings();
    node.setAttributeValue(A_CAM_MOD_KEY_MULTIPLIER, static_cast<float>(multiplierBox_->getValue()));
    node.setAttributeValue(A_CAM_MULTIPLIER_MOD_KEY, int32_t{multiplierKeyBox_->getSelectedId()});
    // The action doubles as the index into strips_, so this order affects just the sequence of the
    // writes and not which strip holds which attributes.
    for (Action action : kApplyOrder) strips_[action].configurator->applySettings();
    node.setAttributeValue(A_SPACE_MOUSE_SENSITIVITY, static_cast<float>(speedBox_->getValue()));
    node.setAttributeValue(A_SPACE_MOUSE_INVERT, spaceMouseInvertToggle_->getToggleState());
    node.setAttributeValue(A_NODE_GRAPH_EDITOR_SCROLL_ACTION, int32_t{scrollBox_->getSelectedId()});
}

void ControlsPreferencesComponent::resized() { layout_->update(); }

}  // namespace Veltra
