// The full editor of gradient nodes (texture gradients and volume gradients): the gradient painted from the
// node's start, end and control point pins over a value scale, a marker per control point to hover, select and
// drag, and buttons that add a control point and remove the selected one. Every change is one undo step.
#pragma once

#include <memory>
#include <vector>

#include "inspector/ItemSubComponent.h"
#include "widgets/MiniIconButton.h"
#include "widgets/WidgetImageCache.h"

namespace Veltra {

class GradientTextureNode;
class Node;

class GradientTextureComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    // The bar's left edge, the scale strip's and the bar's bottom (the markers' base line).
    static constexpr int kBarX = 22;
    static constexpr int kScaleBottom = 10;
    static constexpr int kBarBottom = 45;

    GradientTextureComponent(Node* node, NodeType type);
    ~GradientTextureComponent() override;

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    int getPreferredHeight() const override { return kBarBottom; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void buttonClicked(juce::Button* button) override;

    // One stop of the painted gradient: a position from 0 to 1 and its display colour.
    struct Stop {
        float position;
        juce::Colour colour;
    };
    // The stops from the node's pins: start, control points by position, end, the ends trimmed where a control
    // point stands at 0 or 1.
    std::vector<Stop> stops() const;
    // The interpolation of the node's pin: 1 constant, 2 linear, 3 cubic.
    int interpolation() const;
    // The colour gradient of the bar for linear and cubic interpolation (cubic adds its smoothstep stops).
    juce::ColourGradient barGradient(const std::vector<Stop>& stops, int interpolation) const;

    // Position pin indices (2k for control point k), -1 for none.
    int hovered() const { return hoveredPoint; }
    int selected() const { return selectedPoint; }
    MiniIconButton& addPointButton() const { return *addButton; }
    MiniIconButton& removePointButton() const { return *removeButton; }

private:
    // The hit test: the position pin index of the nearest marker less than 13 pixels away, stored as hovered.
    void findPointAt(int mx, int my);
    // Whether the index names the position pin of a current control point.
    bool namesPositionPin(int index) const;

    GradientTextureNode* node;
    std::unique_ptr<MiniIconButton> addButton;
    std::unique_ptr<MiniIconButton> removeButton;
    std::unique_ptr<WidgetImageCache> scaleCache;
    int hoveredPoint = -1;
    int selectedPoint = -1;
};

}  // namespace Veltra
