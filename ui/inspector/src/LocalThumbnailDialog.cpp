// The thumbnail dialog: the candidate rule, the collection over the graph's items and the chosen preview.
#include "inspector/LocalThumbnailDialog.h"

#include <algorithm>

#include "inspector/NodePreviewComponent.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"

namespace Veltra {

namespace {

// Shared by the test for plain nodes and the one for a nested graph's output linkers, so both
// accept the same types.
bool isPreviewType(NodePinType type) { return type == PT_TEXTURE || type == PT_MATERIAL; }

}  // namespace

LocalThumbnailDialog::LocalThumbnailDialog(NodeGraph* graph) : graph_(graph) {
    nodeBox_.setTextWhenNoChoicesAvailable("No nodes to preview");
    addAndMakeVisible(nodeBox_);
    collectCandidates();
    // Ids are the index plus one, because JUCE's ComboBox reserves 0 for no selection. Candidate 0
    // has id 1.
    for (size_t i = 0; i < candidates_.size(); ++i)
        nodeBox_.addItem(juce::String::fromUTF8(candidates_[i]->name().c_str()), static_cast<int>(i) + 1);
    // The first selection is made silently and then handled by a direct call. The listener is
    // added after that, so the first preview is built once.
    if (!candidates_.empty()) {
        nodeBox_.setSelectedId(1, juce::dontSendNotification);
        comboBoxChanged(&nodeBox_);
    }
    nodeBox_.addListener(this);
}

LocalThumbnailDialog::~LocalThumbnailDialog() {
    nodeBox_.removeListener(this);
    preview_.reset();
}

// Besides the type, a node must be an output linker or feed nothing else, which leaves out nodes
// in the middle of a chain.
bool LocalThumbnailDialog::isPreviewable(const Node& node) {
    return isPreviewType(node.outputType()) && (node.isOutputLinker() || node.destinations().empty());
}

// An item that is not a node is treated as a nested graph. It contributes its output linkers only;
// its inner items are not searched. A null graph leaves the list empty, and the box shows its
// no-choices text.
void LocalThumbnailDialog::collectCandidates() {
    if (graph_ == nullptr) return;
    for (const auto& [item, linkerIndex] : graph_->items()) {
        if (item->isNode()) {
            Node& node = static_cast<Node&>(*item);
            if (isPreviewable(node)) candidates_.push_back(&node);
        } else {
            for (Node* linker : static_cast<NodeGraph&>(*item).outputLinkers())
                if (isPreviewType(linker->outputType())) candidates_.push_back(linker);
        }
    }
}

void LocalThumbnailDialog::comboBoxChanged(juce::ComboBox* box) {
    if (box != &nodeBox_) return;
    const int chosen = nodeBox_.getSelectedId();
    // Rejects 0, the id for no selection, and keeps the index below within the list.
    if (chosen < 1 || chosen > static_cast<int>(candidates_.size())) return;
    auto preview = std::make_unique<NodePreviewComponent>(candidates_[static_cast<size_t>(chosen) - 1], false);
    preview_ = std::move(preview);
    addAndMakeVisible(*preview_);
    // Swapping the preview does not change the dialog's size, so the layout has to be run by hand.
    resized();
}

void LocalThumbnailDialog::resized() {
    const int width = getWidth(), height = getHeight();
    nodeBox_.setBounds(8, 8, std::max(0, width - 16), 20);
    // A dialog not yet sized leaves the preview at its own size.
    if (preview_ == nullptr) return;
    // The preview gets margins of 8 and the row of the node box above it: a dialog of 300 by 328
    // leaves 284 by 284.
    if (width > 16 && height > 44)
        preview_->setBounds(8, 36, width - 16, height - 44);
    else
        preview_->setTopLeftPosition(8, 36);
}

// Without a preview the result is a null image, so callers have to check isValid().
juce::Image LocalThumbnailDialog::getThumbnail() const {
    return preview_ != nullptr ? preview_->getImage() : juce::Image();
}

// Works from the image outwards. For n = 256 the preview is 283 by 264, since its image edge is
// its height less 8, and the dialog is 299 by 308. resized() takes the same 16 and 44 off again,
// so the preview keeps its size.
void LocalThumbnailDialog::setThumbnailSize(int n) {
    if (preview_ == nullptr) return;
    preview_->setSize(n + 27, n + 8);
    setSize(preview_->getWidth() + 16, preview_->getHeight() + 44);
}

}  // namespace Veltra
