// The content of the dialog that picks, among a node graph's texture and material outputs, the node whose
// preview becomes the graph's thumbnail: a combo box of the candidates over the inline preview of the chosen
// one. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class Node;
class NodeGraph;
class NodePreviewComponent;

class LocalThumbnailDialog : public juce::Component, public juce::ComboBox::Listener {
public:
    explicit LocalThumbnailDialog(NodeGraph* graph);
    ~LocalThumbnailDialog() override;

    void comboBoxChanged(juce::ComboBox* box) override;
    void resized() override;

    bool hasCandidates() const { return !candidates_.empty(); }
    // The preview's image now; null without a preview.
    juce::Image getThumbnail() const;
    // Sizes the preview for a thumbnail edge of n pixels and the dialog around it; nothing without a preview.
    void setThumbnailSize(int n);
    // A texture or material node that is an output linker or feeds no pin.
    static bool isPreviewable(const Node& node);

    const std::vector<Node*>& candidates() const { return candidates_; }
    juce::ComboBox& nodeBox() { return nodeBox_; }
    NodePreviewComponent* preview() const { return preview_.get(); }

private:
    void collectCandidates();

    NodeGraph* graph_;
    std::vector<Node*> candidates_;
    juce::ComboBox nodeBox_;
    std::unique_ptr<NodePreviewComponent> preview_;
};

}  // namespace Veltra
