// The mesh node's editor.
#include "inspector/MeshComponent.h"

#include "EditorIconButtons.h"
#include "inspector/FileItemEdits.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"

namespace Veltra {

// The controls are all created before refreshNow, because refreshFromItem writes to them
// unchecked.
MeshComponent::MeshComponent(NodeItem* node) : ItemSubComponent(node) {
    setOpaque(false);
    loadButton_ = makeIconButton(kLoadButtonImage, "Load new mesh", this);
    reloadButton_ = makeIconButton(kReloadButtonImage, "Reload mesh", this);
    settingsButton_ = makeIconButton(kSettingsButtonImage, "Edit settings for this geometry file", this);
    fileLabel_ = makeInfoLabel();
    polygonLabel_ = makeInfoLabel();
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             loadButton_.get(), reloadButton_.get(), settingsButton_.get(), fileLabel_.get(), polygonLabel_.get()})
        addAndMakeVisible(child);
    refreshNow();
}

// Stops change events while the labels and buttons still exist. The base destructor would do so
// only after they are destroyed.
MeshComponent::~MeshComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void MeshComponent::refreshFromItem(const ChangeEvent&, void*) {
    const NodeItem& node = target();
    std::string file = itemFileText(node);
    const bool hasFile = node.fileData() != nullptr;
    if (hasFile) {
        // A mesh id is appended after a colon, so an id of "seat" adds ":seat" to the file text.
        // An empty id adds nothing.
        const std::string meshId = node.getAttributeValue<std::string>(A_MESH_ID);
        if (!meshId.empty()) file += ":" + meshId;
    }
    // Without file data the label shows "-", whatever text itemFileText returned.
    fileLabel_->setText(hasFile ? juce::String::fromUTF8(file.c_str()) : juce::String("-"), juce::dontSendNotification);
    reloadButton_->setEnabled(hasFile);
    settingsButton_->setEnabled(hasFile);
    // The array has one entry per polygon, so its length is the polygon count: entries 4, 4, 3
    // mean 3 polygons, not 11. A null or empty array shows "-". This does not depend on whether
    // the item has a file.
    const auto polygons = node.attributes().attribute(A_VERTICES_PER_POLY).getIntArray();
    const uint64_t count = polygons ? polygons->size() : 0;
    polygonLabel_->setText(count == 0 ? juce::String("-") : juce::String(count) + " polygons",
                           juce::dontSendNotification);
    repaint();
}

// Both labels start at 68, clear of the three buttons, and share the rest of the width on two rows
// of 18.
void MeshComponent::resized() {
    const int width = getWidth();
    loadButton_->setBounds(5, 0, 18, 18);
    reloadButton_->setBounds(26, 0, 18, 18);
    settingsButton_->setBounds(47, 0, 18, 18);
    fileLabel_->setBounds(68, 0, width - 68, 18);
    polygonLabel_->setBounds(68, 18, width - 68, 18);
}

// Each action works on the item itself. The labels follow later, through refreshFromItem, when the
// item reports a changed value.
void MeshComponent::buttonClicked(juce::Button* button) {
    if (button == loadButton_.get())
        loadFileIntoItem(item());
    else if (button == reloadButton_.get())
        reloadItemFile(item());
    else if (button == settingsButton_.get())
        editItemImportSettings(item());
}

}  // namespace Veltra
