// The image texture node's editor.
#include "inspector/ImageTextureComponent.h"

#include "EditorIconButtons.h"
#include "foundation/FileDataKinds.h"
#include "inspector/FileAnimationPrefsComponent.h"
#include "inspector/FileItemEdits.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"

namespace Veltra {

// The size is whole kilobytes, rounded down: 1048576 bytes read as 1024 KB, and anything under
// 1024 bytes reads as 0 KB. The source text is taken as UTF-8.
juce::String imageInfoText(Vec2<int> size, const std::string& sourceInfo, uint64_t bufferBytes) {
    return juce::String(size.x) + "x" + juce::String(size.y) + " pixels, " + juce::String::fromUTF8(sourceInfo.c_str()) +
           ", " + juce::String(bufferBytes / 1024) + " KB";
}

// refreshNow must come last, because refreshFromItem uses the labels and the reload button without
// null checks. It is called here and not in the base constructor, where the call could not yet
// reach this class's override.
ImageTextureComponent::ImageTextureComponent(NodeItem* node) : ItemSubComponent(node) {
    setOpaque(false);
    infoLabel_ = makeInfoLabel();
    fileLabel_ = makeInfoLabel();
    loadButton_ = makeIconButton(kLoadButtonImage, "Load new image", this);
    reloadButton_ = makeIconButton(kReloadButtonImage, "Reload image", this);
    animationButton_ = makeIconButton(kAnimationButtonImage, "Assign new texture animation", this);
    // Availability of animations is read once, at construction; refreshFromItem updates only the
    // reload button.
    animationButton_->setEnabled(FileAnimationPrefsComponent::isAvailable());
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             infoLabel_.get(), loadButton_.get(), reloadButton_.get(), animationButton_.get(), fileLabel_.get()})
        addAndMakeVisible(child);
    refreshNow();
}

// Observation stops here although the base destructor stops it too: by then the labels and buttons
// would already be gone, and a change event could find them destroyed.
ImageTextureComponent::~ImageTextureComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void ImageTextureComponent::refreshFromItem(const ChangeEvent&, void*) {
    const NodeItem& node = target();
    const FileDataRef<> resource = node.fileData();
    // The cast yields null both for an item without file data and for file data of another kind,
    // so the two cases share the "-" display.
    const bool image = dynamic_cast<const FileImage*>(resource.get()) != nullptr;
    if (image) {
        const void* data = nullptr;
        uint64_t bytes = 0;
        // Only the byte count is used; the data pointer is there because arrayData fills both.
        node.attributes().attribute(A_BUFFER).arrayData(data, bytes);
        infoLabel_->setText(imageInfoText(node.getAttributeValue<Vec2<int>>(A_SIZE),
                                          node.getAttributeValue<std::string>(A_SOURCE_INFO), bytes),
                            juce::dontSendNotification);
        fileLabel_->setText(juce::String::fromUTF8(resource->name().toString(true).c_str()), juce::dontSendNotification);
    } else {
        infoLabel_->setText("-", juce::dontSendNotification);
        fileLabel_->setText("-", juce::dontSendNotification);
    }
    reloadButton_->setEnabled(image);
    repaint();
}

// The three buttons are 18 wide with gaps of 3, at 5, 26 and 47, so both labels start at 68 and
// take the remaining width.
void ImageTextureComponent::resized() {
    const int width = getWidth();
    loadButton_->setBounds(5, 0, 18, 18);
    reloadButton_->setBounds(26, 0, 18, 18);
    animationButton_->setBounds(47, 0, 18, 18);
    fileLabel_->setBounds(68, 0, width - 68, 18);
    infoLabel_->setBounds(68, 18, width - 68, 18);
}

// No label is changed here. New text arrives through refreshFromItem when the item reports a
// changed value.
void ImageTextureComponent::buttonClicked(juce::Button* button) {
    if (button == loadButton_.get())
        loadFileIntoItem(item());
    else if (button == reloadButton_.get())
        reloadItemFile(item());
    else if (button == animationButton_.get())
        assignFileAnimation(item(), "Assign new texture animation", true, this);
}

}  // namespace Veltra
