// The image resolution editor: the preset menu, the size boxes, the ratio lock and their undo steps.
#include "inspector/ImageResolutionComponent.h"

#include <algorithm>

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// The label passes the mouse through for itself and its children, so a click on a caption reaches
// whatever lies behind it.
std::unique_ptr<juce::Label> blankCaption() {
    auto label = std::make_unique<juce::Label>("", "");
    label->setJustificationType(juce::Justification::centredRight);
    label->setInterceptsMouseClicks(false, false);
    return label;
}

// Both sides are made here, so they share one step, one listener and the same limits. The lower
// limit of 1 keeps a zero side from being entered.
std::unique_ptr<NumericBox> sizeBox(NumericBoxListener* listener) {
    auto box = std::make_unique<NumericBox>(1.0);
    box->setLimits(1, ImageResolutionComponent::kLargestSide, -NumericBox::kNoLimit, NumericBox::kNoLimit);
    box->addListener(listener);
    return box;
}

}  // namespace

// The menu is filled before presetBox is created from a pointer to it. Without withLockToggle,
// lockToggle stays null, and the methods that use it have to test for that. loadWidgets comes last
// because it writes into the boxes unchecked.
ImageResolutionComponent::ImageResolutionComponent(NodeItem* node, bool withLockToggle) : ItemSubComponent(node) {
    buildPresetMenu();
    presetLabel = blankCaption();
    sizeLabel = blankCaption();
    crossLabel = blankCaption();
    presetBox = MultiComboBox::create("", &presetMenu);
    presetBox->setEditableText(false);
    presetBox->addListener(this);
    widthBox = sizeBox(this);
    heightBox = sizeBox(this);
    if (withLockToggle) {
        lockToggle = std::make_unique<juce::ToggleButton>("Lock aspect ratio");
        lockToggle->addListener(this);
    }
    // The list can hold a null lockToggle, which the loop skips.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             presetLabel.get(), presetBox.get(), sizeLabel.get(), widthBox.get(), crossLabel.get(), heightBox.get(),
             lockToggle.get()})
        if (child != nullptr) addAndMakeVisible(*child);
    loadWidgets();
}

// The controls go before the other members are destroyed: presetBox was given a pointer to
// presetMenu, so it must not outlive the menu.
ImageResolutionComponent::~ImageResolutionComponent() {
    lockToggle.reset();
    heightBox.reset();
    widthBox.reset();
    presetBox.reset();
}

// The menu carries only ids and labels, while presets holds the sizes that comboBoxChanged looks
// up by id. Labels in a group take consecutive ids from firstId, so their order must match the ids
// in presets.
void ImageResolutionComponent::buildPresetMenu() {
    presets = resolutionPresets();
    const juce::Colour text = getAppLookAndFeel().getTextColour();
    presetMenu.addColouredItem(kCustomResolutionPreset, "Custom", text, true, false, juce::Image());
    const std::vector<ResolutionPresetGroup>& groups = resolutionPresetGroups();
    // The outer loop has no step of its own; the inner loop advances g and runs at least once.
    // With root menus A, A, B, the first pass takes groups 0 and 1 and the second takes group 2.
    for (size_t g = 0; g < groups.size();) {
        // Consecutive groups with one root menu share it, each in a sub-menu of its own.
        juce::PopupMenu root;
        const char* rootName = groups[g].menu;
        // Wrapping one side in juce::String compares the text of the names rather than their
        // addresses.
        for (; g < groups.size() && juce::String(groups[g].menu) == rootName; ++g) {
            juce::PopupMenu items;
            int id = groups[g].firstId;
            for (const char* label : groups[g].labels) items.addColouredItem(id++, label, text, true, false, juce::Image());
            // A group without a sub-menu name becomes the root itself and replaces what root held,
            // so it suits a root name that has just that one group.
            if (groups[g].subMenu != nullptr)
                root.addSubMenu(groups[g].subMenu, items, true);
            else
                root = std::move(items);
        }
        presetMenu.addSubMenu(rootName, root, true);
    }
}

// Values are loaded without notifications, so showing the item's state does not come back through
// the listeners as a new edit.
void ImageResolutionComponent::loadWidgets() {
    const NodeItem& node = target();
    presetBox->setSelectedId(node.getAttributeValue<int32_t>(A_PRESET), juce::dontSendNotification);
    const Vec3<int> size = readInt3(node, A_VALUE);
    widthBox->setValue(size.x, false);
    heightBox->setValue(size.y, false);
    // The lock has no flag of its own: a stored ratio of 0 means unlocked and any other value
    // means locked.
    if (lockToggle != nullptr)
        lockToggle->setToggleState(node.getAttributeValue<float>(A_ASPECT_RATIO) != 0.0f,
                                   juce::dontSendNotification);
}

void ImageResolutionComponent::refreshFromItem(const ChangeEvent&, void*) { loadWidgets(); }

void ImageResolutionComponent::resized() {
    const int w = getWidth();
    // Below a width of 245, the missing pixels are split over the two boxes and the caption
    // between them. At 215, s is 10: the boxes shrink from 77 to 67, the caption from 40 to 30,
    // and the height box ends at 213.
    const int s = std::max(0, (245 - w) / 3);
    presetLabel->setBounds(0, 0, 40, 16);
    presetBox->setBounds(43, 0, w - 43, 16);
    sizeLabel->setBounds(0, 19, 40, 16);
    widthBox->setBounds(43, 19, 77 - s, 16);
    crossLabel->setBounds(123 - s, 19, 40 - s, 16);
    heightBox->setBounds(166 - 2 * s, 19, 77 - s, 16);
    if (lockToggle != nullptr) lockToggle->setBounds(43, 38, w - 43, 16);
}

void ImageResolutionComponent::comboBoxChanged(juce::ComboBox* box) {
    if (box != presetBox.get()) return;
    const int id = box->getSelectedId();
    const auto found = presets.find(id);
    // This test also covers the custom id, so presets must hold an entry for it or choosing
    // "Custom" would do nothing.
    if (found == presets.end()) return;
    // Choosing "Custom" changes only the preset id and leaves the size as it is.
    if (id == kCustomResolutionPreset) {
        applyEdit(item(), A_PRESET, discreteEdit(), [id](NodeItem& node) { node.setAttributeValue(A_PRESET, id); });
        return;
    }
    const ResolutionPreset preset = found->second;
    const bool locked = lockToggle != nullptr && lockToggle->getToggleState();
    // The lambda holds preset by reference, so it has to run before this method returns. The third
    // stored component has no box here and is written back unchanged.
    const auto write = [&preset, locked, id](NodeItem& node) {
        const Vec3<int> old = readInt3(node, A_VALUE);
        writeInt3(node, A_VALUE, {preset.width, preset.height, old.z});
        // A locked ratio has to follow the new size, or it would still describe the old one. 1920
        // by 1080 stores about 1.778.
        if (locked)
            node.setAttributeValue(A_ASPECT_RATIO,
                                   static_cast<float>(preset.width) / static_cast<float>(preset.height));
        node.setAttributeValue(A_PRESET, id);
    };
    // The list names the attributes that write touches, so the ratio appears only when it is
    // written.
    if (locked)
        applyEdit(item(), {A_VALUE, A_ASPECT_RATIO, A_PRESET}, discreteEdit(), write);
    else
        applyEdit(item(), {A_VALUE, A_PRESET}, discreteEdit(), write);
}

void ImageResolutionComponent::buttonClicked(juce::Button* button) {
    // The second test matters when there is no toggle: a null button would then equal the null
    // pointer and pass the first.
    if (button != lockToggle.get() || lockToggle == nullptr) return;
    const bool on = lockToggle->getToggleState();
    // Locking freezes the ratio of the stored size, so 1024 by 512 gives 2. Unlocking stores 0,
    // which loadWidgets reads as off.
    applyEdit(item(), A_ASPECT_RATIO, discreteEdit(), [on](NodeItem& node) {
        const Vec3<int> size = readInt3(node, A_VALUE);
        // The node keeps its sides at 1 or more; a broken stored size still gives no infinite ratio.
        const float ratio = on && size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 0.0f;
        node.setAttributeValue(A_ASPECT_RATIO, ratio);
    });
}

// Both boxes are read whichever one changed, since the size is stored as one value. A size entered
// by hand also moves the preset to custom in the same edit.
void ImageResolutionComponent::valueChanged(NumericBox& box) {
    if (&box != widthBox.get() && &box != heightBox.get()) return;
    const int width = static_cast<int>(widthBox->getValue());
    const int height = static_cast<int>(heightBox->getValue());
    applyEdit(item(), {A_PRESET, A_VALUE}, boxEdit(this, box), [width, height](NodeItem& node) {
        node.setAttributeValue(A_PRESET, kCustomResolutionPreset);
        const Vec3<int> old = readInt3(node, A_VALUE);
        writeInt3(node, A_VALUE, {width, height, old.z});
    });
}

// Ends the merging of edits once the drag is over, so a later change is not joined to it.
void ImageResolutionComponent::dragEnded(NumericBox&) { endEditMerging(); }

}  // namespace Veltra
