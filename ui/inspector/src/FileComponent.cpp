// The file and directory node's editor.
#include "inspector/FileComponent.h"

#include "EditorIconButtons.h"
#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "inspector/EditTransaction.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"
#include "widgets/RecordImage.h"

namespace Veltra {

namespace {

// Shows the path stored in a node's A_VALUE next to a button that browses for a file or a
// directory. The pin's string description supplies the wildcard and the save flag, both fixed at
// construction. A choice is written to the item as one undoable edit; the label itself is set only
// in refreshFromItem.
const StringPinInfo* stringInfoOf(const NodePin* pin) { return pin != nullptr ? pin->info().stringInfo : nullptr; }

}  // namespace

FileComponent::FileComponent(NodePin* pin, NodeItem* node) : FileComponent(stringInfoOf(pin), node) {}

FileComponent::FileComponent(const StringPinInfo* info, NodeItem* node) : ItemSubComponent(node) {
    if (info != nullptr) {
        // A null pattern is replaced first, since a std::string must not be built from a null
        // pointer.
        wildcard_ = info->filePattern != nullptr ? info->filePattern : "";
        saveFlag_ = info->newFile;
    }
    // Covers a missing description, a null pattern and an empty one alike: each ends up matching
    // everything.
    if (wildcard_.empty()) wildcard_.push_back('*');
    setOpaque(false);
    pathLabel_ = std::make_unique<juce::Label>();
    addAndMakeVisible(*pathLabel_);
    // refreshFromItem uses pathLabel_ without a null test, so the label has to exist by now.
    refreshNow();
    browseButton_ = MiniIconButton::create(recordImage(kLoadButtonImage));
    browseButton_->addListener(this);
    addAndMakeVisible(*browseButton_);
}

FileComponent::~FileComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void FileComponent::refreshFromItem(const ChangeEvent&, void*) {
    const std::string path = target().getAttributeValue<std::string>(A_VALUE);
    pathLabel_->setText(path.empty() ? juce::String("-") : juce::String::fromUTF8(path.c_str()),
                        juce::dontSendNotification);
}

void FileComponent::resized() {
    // The button takes up to 18 pixels and the label the rest; at a width of 10 the button gets
    // all 10 and the label none.
    const int button = std::min(18, getWidth());
    if (browseButton_ != nullptr) browseButton_->setBounds(0, 0, button, getHeight());
    pathLabel_->setBounds(button, 0, getWidth() - button, getHeight());
}

void FileComponent::buttonClicked(juce::Button* button) {
    if (button != browseButton_.get()) return;
    NodeItem& node = target();
    FileName current;
    current.set(node.getAttributeValue<std::string>(A_VALUE).c_str());
    // Only an NT_FILE node browses for files; any other item gets the directory chooser.
    const bool fileNode = node.isNode() && node.asNode().type() == NT_FILE;
    const FileName chosen = fileNode ? browseForFile(veltraApp, node.name(), wildcard_, !saveFlag_, A_UNKNOWN, current)
                                     : browseForDirectory(veltraApp, node.name(), A_UNKNOWN, current);
    // An empty result leaves the stored path alone and creates no undo step.
    if (chosen.isEmpty()) return;
    applyEdit(item(), A_VALUE, discreteEdit(),
              [text = chosen.getFullString()](NodeItem& target) { target.setAttributeValue(A_VALUE, text); });
}

}  // namespace Veltra
