// The reader of the older XML scene and macro documents (every root element other than "VLS2"): rebuilds the
// old node graph in a root graph at scene version 1200000, maps the old names through the legacy name tables,
// reconnects pins, converts old roughness values and moves the old preview render target. It also reads the
// application preferences saved in the old format.
#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/VectorTypes.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class Node;
class NodeGraph;
class NodeItem;
class NodeItemOwner;
class NodePin;
class RootNodeGraph;
class VlsReader;

// The scene version the old documents are rebuilt at before they are brought up to date.
inline constexpr uint32_t kLegacySceneVersion = 1200000;

// The legacy format number of a root element name, 0 when it is none of the older roots; isMacro tells the
// kind.
uint32_t legacyFormatOfRoot(const char* rootName, bool* isMacro = nullptr);

// The state of reading one old document.
class LegacySceneReader {
public:
    // owner resolves the file names of the created nodes; may be null.
    explicit LegacySceneReader(VlsReader* owner = nullptr) : owner_(owner) {}

    void reset();
    uint32_t formatNumber() const { return formatNumber_; }
    const std::string& errorText() const { return errorText_; }
    // True when a node failed to load (the document then loads with warnings).
    bool failedNodes() const { return (warningFlags_ & 1u) != 0; }

    // The glossy and specular nodes of an old format whose roughness is converted after the read.
    std::vector<Node*>& legacyMaterials() { return legacyMaterials_; }
    VlsReader* owner() const { return owner_; }
    void setFormatNumber(uint32_t format) { formatNumber_ = format; }
    // The text of a failed node becomes the error text and an ERROR line.
    void failNode(const std::string& text);
    // Logs the warning the first time the bit is raised for this document.
    void warnOnce(uint32_t bit, const char* message);

private:
    VlsReader* owner_;
    uint32_t formatNumber_ = 0;
    std::string errorText_;
    uint32_t warningFlags_ = 0;
    std::vector<Node*> legacyMaterials_;
};

// Reads the document into the target graph; false with the error text set when it cannot be read at all.
bool readLegacyScene(LegacySceneReader& reader, const tinyxml2::XMLDocument& document, RootNodeGraph& target,
                     std::string& errorText);
// readLegacyScene into the scene graph, then the old preview render target into the project settings graph.
bool readLegacySceneWithPreview(LegacySceneReader& reader, const tinyxml2::XMLDocument& document,
                                RootNodeGraph& scene, RootNodeGraph& settings, std::string& errorText);
// Reads the nodes and connections of a NodeGraph element into the graph (null: a temporary one is not made,
// nothing is created). With a wanted id other than 0 hands out its item; false when there is none.
bool readLegacyGraph(LegacySceneReader& reader, const tinyxml2::XMLElement& graphElement, NodeGraph* graph,
                     std::vector<Node*>* inputLinkers, uint32_t wantedId, NodeItem** item);
// Creates one item in the owner and reads its content; false when it was not created.
bool readLegacyNode(LegacySceneReader& reader, const tinyxml2::XMLElement& nodeElement, NodeItemOwner& owner,
                    NodeItem** item, uint32_t* id);
// Applies a NodePin element to the matching pin of the item.
void readLegacyNodePin(LegacySceneReader& reader, const tinyxml2::XMLElement& pinElement, NodeItem& item);
// Gives the pin a copy of the item and turns the connections below it into owned copies.
void copyInputTreeIntoPin(LegacySceneReader& reader, NodeItem* item, NodePin& pin);
// Converts the roughness inputs of the old glossy and specular materials.
void convertLegacyRoughness(LegacySceneReader& reader);

// 2 sqrt(c) below 1/9, (sqrt(c) + 1) / 2 from there on; negative values are kept.
float legacyRoughnessValue(float c);
// The colour scaled so that its luminance follows legacyRoughnessValue; colours without luminance are kept.
Vec3<float> legacyRoughnessColour(Vec3<float> colour);

bool isLegacyPreferencesDocument(const tinyxml2::XMLDocument& document);
void readLegacyPreferences(const tinyxml2::XMLDocument& document, RootNodeGraph& graph);

}  // namespace Veltra
