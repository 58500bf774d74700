// The volume node's editor.
#include "inspector/VolumeComponent.h"

#include <cstdio>

#include "EditorIconButtons.h"
#include "inspector/EditTransaction.h"
#include "inspector/FileAnimationPrefsComponent.h"
#include "inspector/FileItemEdits.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"

namespace Veltra {

namespace {

// %g keeps six significant digits and drops trailing zeros: 0.5 stays "0.5", 1234567 becomes
// "1.23457e+06".
juce::String generalNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

// Makes two lines of text, for which the layout gives the summary label twice the height of the
// file label. Sizes of 256, 128 and 64 start it with "256 x 128 x 64, 2097152 voxels".
juce::String volumeSummaryText(Vec3<int> resolution, float absorptionMax, float scatterMax, float emissionMax) {
    // The count is the product of the three sizes as unsigned 32-bit values, in 64 bits so that it cannot wrap.
    const uint64_t voxels = uint64_t(uint32_t(resolution.x)) * uint32_t(resolution.y) * uint32_t(resolution.z);
    return juce::String(resolution.x) + " x " + juce::String(resolution.y) + " x " + juce::String(resolution.z) +
           ", " + juce::String(voxels) + " voxels" + "\r\n" + "max abs/scat/emis: " + generalNumber(absorptionMax) +
           " / " + generalNumber(scatterMax) + " / " + generalNumber(emissionMax);
}

VolumeComponent::VolumeComponent(NodeItem* node) : ItemSubComponent(node) {
    setOpaque(false);
    summaryLabel_ = makeInfoLabel();
    fileLabel_ = makeInfoLabel();
    addAndMakeVisible(*summaryLabel_);
    addAndMakeVisible(*fileLabel_);
    // The order must follow the LOAD, RELOAD, SETTINGS and ANIMATION indexes, since the buttons
    // are later found by them and not by their image or tooltip.
    const std::pair<int, const char*> buttons[4] = {{kLoadButtonImage, "Load new volume"},
                                                    {kReloadButtonImage, "Reload volume"},
                                                    {kSettingsButtonImage, "Edit settings for this volume file"},
                                                    {kAnimationButtonImage, "Assign new volume animation"}};
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = makeIconButton(buttons[i].first, buttons[i].second, this);
        addAndMakeVisible(*buttons_[i]);
    }
    // Set once, here; refreshFromItem does not touch this button.
    buttons_[ANIMATION]->setEnabled(FileAnimationPrefsComponent::isAvailable());
    // Comes last because refreshFromItem writes to both labels and two of the buttons, which must
    // exist by then.
    refreshNow();
}

// The change manager must not be left with a pointer to a destroyed observer.
VolumeComponent::~VolumeComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

// The event is not looked at: each call reads the whole state from the node again, so it does not
// matter which change came in or whether some were merged. Without a file the label shows "-" and
// there is nothing to reload or to edit settings for, while loading stays possible. The summary is
// written in both cases.
void VolumeComponent::refreshFromItem(const ChangeEvent&, void*) {
    const NodeItem& node = target();
    const bool hasFile = node.fileData() != nullptr;
    fileLabel_->setText(hasFile ? juce::String::fromUTF8(itemFileText(node).c_str()) : juce::String("-"),
                        juce::dontSendNotification);
    buttons_[RELOAD]->setEnabled(hasFile);
    buttons_[SETTINGS]->setEnabled(hasFile);
    summaryLabel_->setText(volumeSummaryText(readInt3(node, A_VOLUME_RESOLUTION),
                                             node.getAttributeValue<float>(A_VOLUME_ABSORPTION_MAX),
                                             node.getAttributeValue<float>(A_VOLUME_SCATTER_MAX),
                                             node.getAttributeValue<float>(A_VOLUME_EMISSION_MAX)),
                           juce::dontSendNotification);
}

void VolumeComponent::resized() {
    // The buttons start at 5, 26, 47 and 68. The last one ends at 86, which leaves a gap of 3
    // before the labels at 89; another button would need both labels moved.
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setBounds(5 + 21 * static_cast<int>(i), 0, 18, 18);
    fileLabel_->setBounds(89, 0, getWidth() - 89, 18);
    summaryLabel_->setBounds(89, 18, getWidth() - 89, 36);
}

// Buttons are told apart by address. The animation call also gets this component, the other three
// only the item.
void VolumeComponent::buttonClicked(juce::Button* button) {
    if (button == buttons_[LOAD].get())
        loadFileIntoItem(item());
    else if (button == buttons_[RELOAD].get())
        reloadItemFile(item());
    else if (button == buttons_[SETTINGS].get())
        editItemImportSettings(item());
    else if (button == buttons_[ANIMATION].get())
        assignFileAnimation(item(), "Assign new volume animation", false, this);
}

}  // namespace Veltra
