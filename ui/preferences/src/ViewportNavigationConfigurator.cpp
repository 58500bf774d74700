// The navigation strip: its one-row grid, the shared choice lists, and the reading and storing of its three
// attributes.
#include "preferences/ViewportNavigationConfigurator.h"

#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "widgets/GridLayout.h"

namespace Veltra {

// Shows three attributes of a settings node as one row of controls, together with the two choice
// lists that row offers. The constructor fills the controls from the node and applySettings writes
// them back, so edits in between live only in the widgets. An item's id is the very number kept in
// the attribute, so renumbering either list would change what stored settings mean.
const std::vector<ComboBoxItem>& mouseButtonItems() {
    static const std::vector<ComboBoxItem> items{{"LMB", 1},         {"MMB", 2},         {"RMB", 3},
                                                 {"WHEEL", 4},       {"WHEEL & MMB", 5}, {"WHEEL & RMB", 6},
                                                 {"WHEEL & LMB", 7}};
    return items;
}

const std::vector<ComboBoxItem>& modifierKeyItems() {
    static const std::vector<ComboBoxItem> items{
        {"NONE", 1}, {"SHIFT", 2}, {"CTRL", 3}, {"ALT", 4}, {"CMD/WIN", 5}};
    return items;
}

// The caller supplies the attribute ids, so the strip itself is tied to no particular attributes
// of the node.
ViewportNavigationConfigurator::ViewportNavigationConfigurator(Node* settings, AttributeId mouseButton,
                                                               AttributeId invert, AttributeId modifierKey)
    : settings_(settings),
      mouseButton_(mouseButton),
      invert_(invert),
      modifierKey_(modifierKey),
      layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    const std::vector<ComboBoxItem>& buttons = mouseButtonItems();
    const std::vector<ComboBoxItem>& keys = modifierKeyItems();
    GridLayout& grid = *layout_;
    grid.startSetup(0, 0, -1, 0);
    mouseLabel_ = lf.createLabel(this, "mouse");
    grid.add(*mouseLabel_, 0, 0);
    // Columns 0, 2 and 3 get zero elasticity, while the combo box columns 1 and 4 keep the
    // layout's default.
    grid.setColElasticity(0, 0.0f);
    mouseBox_ = lf.createComboBox(this, {}, buttons.data(), static_cast<int>(buttons.size()));
    grid.add(*mouseBox_, 1, 0);
    invertToggle_ = lf.createToggleButton(this, "invert", {});
    grid.add(*invertToggle_, 2, 0);
    grid.setColElasticity(2, 0.0f);
    keyLabel_ = lf.createLabel(this, "+ key");
    grid.add(*keyLabel_, 3, 0);
    grid.setColElasticity(3, 0.0f);
    keyBox_ = lf.createComboBox(this, {}, keys.data(), static_cast<int>(keys.size()));
    grid.add(*keyBox_, 4, 0);
    grid.endSetup();

    // The constructor parameter hides the method of the same name, hence this->settings().
    mouseBox_->setSelectedId(this->settings().getAttributeValue<int32_t>(mouseButton_), juce::dontSendNotification);
    keyBox_->setSelectedId(this->settings().getAttributeValue<int32_t>(modifierKey_), juce::dontSendNotification);
    invertToggle_->setToggleState(this->settings().getAttributeValue<bool>(invert_), juce::dontSendNotification);
    setSize(grid.width(), grid.height());
}

// Defaulted here, where GridLayout is a complete type, as deleting layout_ requires.
ViewportNavigationConfigurator::~ViewportNavigationConfigurator() = default;

Node& ViewportNavigationConfigurator::settings() const { return orNull(settings_); }

// A box with nothing selected reports id 0, so a stored 9, which matches no item, shows blank and
// is written back as 0.
void ViewportNavigationConfigurator::applySettings() {
    Node& node = settings();
    node.setAttributeValue(mouseButton_, int32_t{mouseBox_->getSelectedId()});
    node.setAttributeValue(invert_, invertToggle_->getToggleState());
    node.setAttributeValue(modifierKey_, int32_t{keyBox_->getSelectedId()});
}

void ViewportNavigationConfigurator::resized() { layout_->update(); }

}  // namespace Veltra
