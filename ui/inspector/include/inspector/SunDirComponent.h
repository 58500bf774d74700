// The full editor of sun direction nodes: a world map in equirectangular projection with a cross at the node's
// longitude and latitude; a click or drag on the map places it, one press and drag one undo step.
#pragma once

#include "inspector/ItemSubComponent.h"

namespace Veltra {

class Node;

class SunDirComponent : public ItemSubComponent {
public:
    // The world map record of the resource data file.
    static constexpr int kWorldMapRecord = 155;

    explicit SunDirComponent(Node* node);
    ~SunDirComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void setWidth(int width) override;
    int getPreferredHeight() const override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;

    float markU() const { return u; }
    float markV() const { return v; }
    const juce::Image& mapImage() const { return map; }

private:
    void readPoint();

    Node* node;
    juce::Image map;
    int mapWidth = 0, mapHeight = 0;
    float aspect = 0.5f;
    int drawnWidth = 0, drawnHeight = 0;
    float u = 0.5f, v = 0.5f;
};

}  // namespace Veltra
