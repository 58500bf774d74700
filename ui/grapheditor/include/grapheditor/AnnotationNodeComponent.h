// The box of a note: a 200 x 25 box whose text flows below it, justified, as wide as the box less 6 units.
#pragma once

#include "grapheditor/NodeItemComponent.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

class Node;

class AnnotationNodeComponent : public NodeItemComponent, public MessageThreadNodeItemObserver {
public:
    static constexpr uint32_t kMask = ITEM_VALUE_CHANGED;  // 32

    AnnotationNodeComponent(NodeGraphEditorPanel& panel, Node* node);
    ~AnnotationNodeComponent() override;

    const juce::String& getText() const { return text; }
    float getTextHeight() const { return textHeight; }

    void paint(juce::Graphics& g) override;
    juce::Rectangle<int> getViewBounds() override;
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    void readText();

    juce::String text;
    float textHeight = 1000000.0f;
    juce::GlyphArrangement glyphs;  // reused from paint to paint
};

}  // namespace Veltra
