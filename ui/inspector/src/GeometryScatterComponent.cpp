// The scatter node's editor.
#include "inspector/GeometryScatterComponent.h"

#include "EditorIconButtons.h"
#include "inspector/FileAnimationPrefsComponent.h"
#include "inspector/FileItemEdits.h"
#include "inspector/NodeStackItemComponent.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "nodes/UndoHistory.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Edits a scatter node's transforms, either from a file or as text typed into a multi-line editor.
// The editor's visibility is the state that matters: it decides the layout, the text of the edit
// button and whether a click opens the editor or applies its text. updateDisplay rebuilds this
// from the node, while applyTransformText writes the text back and cuts the node loose from its
// file. During that write pendingTransforms_ keeps refreshes from replacing the text.
GeometryScatterComponent::GeometryScatterComponent(NodeItem* node) : ItemSubComponent(node) {
    loadButton_ = makeIconButton(kLoadButtonImage, "Load transform matrices from file", this);
    reloadButton_ = makeIconButton(kReloadButtonImage, "Reload current file", this);
    animationButton_ = makeIconButton(kAnimationButtonImage, "Assign new texture animation", this);
    // Checked once here; a factory installed later does not enable the button of an existing
    // editor.
    animationButton_->setEnabled(FileAnimationPrefsComponent::isAvailable());
    fileLabel_ = makeInfoLabel("File name");
    transformEditor_ = std::make_unique<juce::TextEditor>();
    transformEditor_->setMultiLine(true, true);
    transformEditor_->setReturnKeyStartsNewLine(true);
    transformEditor_->setFont(getAppLookAndFeel().getFont());
    transformEditor_->setTextToShowWhenEmpty("No transforms", juce::Colour(0xff808080));
    transformEditor_->addListener(this);
    editButton_ = std::make_unique<juce::TextButton>("Edit");
    editButton_->addListener(this);
    countLabel_ = makeInfoLabel("Transform count");
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             loadButton_.get(), reloadButton_.get(), animationButton_.get(), fileLabel_.get(), transformEditor_.get(),
             editButton_.get(), countLabel_.get()})
        addAndMakeVisible(child);
    setOpaque(false);
    loadButton_->setBounds(5, 0, 18, 18);
    reloadButton_->setBounds(26, 0, 18, 18);
    animationButton_->setBounds(47, 0, 18, 18);
    // Needs all the children above, since it sets their text, colour and visibility.
    updateDisplay();
}

GeometryScatterComponent::~GeometryScatterComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
    transformEditor_->removeListener(this);
}

uint64_t GeometryScatterComponent::transformCount() const {
    // A node without a transform array counts as having zero transforms.
    const auto transforms = target().attributes().attribute(A_TRANSFORMS).getMatrixArray();
    return transforms ? transforms->size() : 0;
}

void GeometryScatterComponent::showCount(uint64_t count) {
    countLabel_->setText(juce::String(count) + " transforms", juce::dontSendNotification);
}

// Sets the label, reload button, editor and edit button from whether the node has file data. With
// a file the editor is closed. Without one it is open for short lists, or for a list of any length
// when keepEditing is set.
void GeometryScatterComponent::updateFileState(bool keepEditing) {
    const bool hasFile = target().fileData() != nullptr;
    const juce::Colour text = getAppLookAndFeel().findColour(juce::Label::textColourId);
    bool show = false;
    if (hasFile) {
        fileLabel_->setText(juce::String::fromUTF8(itemFileText(target()).c_str()), juce::dontSendNotification);
        fileLabel_->setColour(juce::Label::textColourId, text);
    } else {
        fileLabel_->setText("No file.", juce::dontSendNotification);
        fileLabel_->setColour(juce::Label::textColourId, text.withAlpha(0.6f));
        show = keepEditing || transformCount() <= kMaxTransformsShownOpen;
    }
    reloadButton_->setVisible(hasFile);
    transformEditor_->setVisible(show);
    if (show) {
        editButton_->setButtonText("Update");
        editButton_->setTooltip("Update transforms");
    } else {
        editButton_->setButtonText("Edit");
        editButton_->setTooltip("Edit the list of transforms");
        // A closed editor holds no text, so it has to be refilled before it is shown again.
        transformEditor_->setText(juce::String(), juce::dontSendNotification);
    }
}

void GeometryScatterComponent::updateDisplay() {
    // Comes first because it decides the editor's visibility, which the last step tests before it
    // formats the whole list.
    updateFileState(false);
    showCount(transformCount());
    if (transformEditor_->isVisible()) writeTransformText();
}

void GeometryScatterComponent::writeTransformText() {
    const auto transforms = target().attributes().attribute(A_TRANSFORMS).getMatrixArray();
    const std::string text = transformListText(transforms.get());
    // The length is passed in bytes, as the text is UTF-8.
    transformEditor_->setText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())),
                              juce::dontSendNotification);
}

void GeometryScatterComponent::refreshFromItem(const ChangeEvent&, void*) {
    // The change this editor is writing keeps the text as typed.
    if (pendingTransforms_ != nullptr) return;
    // May open or close the editor and so change the height needed, which is why the rows are laid
    // out afterwards.
    updateDisplay();
    relayoutRows();
}

void GeometryScatterComponent::relayoutRows() {
    // The cast yields null when the parent is not a stack row, and then there is nothing to lay
    // out.
    if (auto* row = dynamic_cast<NodeStackItemComponent*>(getParentComponent())) row->relayoutUpwards();
}

void GeometryScatterComponent::resized() {
    const int width = getWidth();
    fileLabel_->setBounds(68, 0, width - 68, 18);
    int y = 21;
    if (transformEditor_->isVisible()) {
        transformEditor_->setBounds(43, 21, width - 43, 112);
        // The open editor pushes the lower row down: 21 + 112 + a gap of 3 = 136.
        y = 136;
    }
    editButton_->setBounds(43, y, 77, 16);
    countLabel_->setBounds(123, y, width - 123, 16);
}

// Parses the typed text and stores the transforms, the removal of the file names and the
// evaluation as one undo transaction. The editor stays open with the text as the user typed it.
void GeometryScatterComponent::applyTransformText() {
    NodeItem& node = target();
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) history->beginTransaction();
    const juce::String typed = transformEditor_->getText();
    const RefPtr<TransformArray> transforms = readTransformList(typed.toRawUTF8(), typed.getNumBytesAsUTF8());
    // Used only as a flag for refreshFromItem. It must be set before the first change to the node
    // and cleared after the last, or a refresh would reformat the text or close the editor.
    pendingTransforms_ = transforms.get();
    if (history != nullptr && history->recordingMode() == UNDO_MODE_RECORDING)
        history->recordAttributeChange(&node, A_TRANSFORMS);
    Attribute& attribute = node.attributes().attribute(A_TRANSFORMS);
    // The shared null attribute stands for a missing one and must not be written to.
    if (&attribute != &nullAttribute) {
        attribute.setMatrixArray(transforms);
        node.attributes().markDirty(attribute.changed());
    }
    // The typed list replaces the file as the source, so the package and file names are emptied
    // within the same transaction.
    detachItemFile(node);
    node.evaluate(true, true);
    if (history != nullptr) history->endTransaction();
    // Passing true keeps the editor open even if the list has grown beyond the limit for opening
    // by itself.
    updateFileState(true);
    pendingTransforms_ = nullptr;
    showCount(transforms->size());
}

void GeometryScatterComponent::buttonClicked(juce::Button* button) {
    if (button == editButton_.get()) {
        if (transformEditor_->isVisible()) {
            applyTransformText();
            return;
        }
        // Filled while still hidden, because closing the editor had cleared its text.
        writeTransformText();
        transformEditor_->setVisible(true);
        editButton_->setButtonText("Update");
        editButton_->setTooltip("Update transforms");
        relayoutRows();
    } else if (button == reloadButton_.get()) {
        reloadItemFile(item());
    } else if (button == animationButton_.get()) {
        assignFileAnimation(item(), "Assign new animation", true, this);
    } else if (button == loadButton_.get()) {
        loadFileIntoItem(item());
    }
}

// Escape applies the text just as the Update button does; it does not discard it.
void GeometryScatterComponent::textEditorEscapeKeyPressed(juce::TextEditor&) { applyTransformText(); }

}  // namespace Veltra
