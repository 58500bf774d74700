// The base of the one-line editors of collapsed inspector rows: the label "name:" followed by one widget
// (the second child), laid out in proportion to the width. It observes its value node's changes; the editors
// reload their widget from them and never write when they go.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeItem;

class CompactValueComponent : public juce::Component, public MessageThreadNodeItemObserver {
public:
    CompactValueComponent(NodeItem* node, const juce::String& name);
    ~CompactValueComponent() override;

    void resized() override;

    juce::Label& nameLabel() { return *label_; }
    NodeItem* item() const { return item_; }
    // The label's width for an editor width: W / 2 up to 120, else (W - 120) / 4 + 60, at most W.
    static int labelAreaWidth(int width);

protected:
    NodeItem& target() const;
    // Stops hearing the node; subclasses call it first in their destructors.
    void stopObservingNode();

private:
    NodeItem* item_;
    std::unique_ptr<juce::Label> label_;
};

}  // namespace Veltra
