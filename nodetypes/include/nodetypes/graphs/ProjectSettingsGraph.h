// The project settings graph: the root graph beside a project's scene that holds the project settings node,
// the "Preview Render Target", the script storage graph and, for cloud projects, the version node.
#pragma once

#include "nodes/NodeGraph.h"

namespace Veltra {

class ProjectSettingsGraph : public RootNodeGraph {
public:
    // Builds the graph with its fixed items for the project. A new graph is made for every scene load, so it
    // also forgets the shutter values a previous scene's upgrade left.
    explicit ProjectSettingsGraph(Project* project);
    ~ProjectSettingsGraph() override;

    // Keeps the first item of each fixed type, deletes the rest (the version node stays protected) and creates
    // the missing settings node, preview render target and script storage graph.
    bool onEvaluate() override;

    void deleteItem(NodeItem* item, bool notifyUpdate) override;
    Node* replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) override;
    NodeGraph* replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) override;

    // The fixed items; null (logged) when missing.
    Node* projectSettingsNode() const;
    Node* previewRenderTarget() const;
    NodeGraph* scriptStorageGraph() const;

private:
    bool isProtected(const NodeItem* item) const;
};

// The first NT_NUB_VERSION node of the graph, or null, without a message.
Node* findNubVersionNode(const NodeGraph& graph);

// The project shutter of the last scene older than 3000007 whose settings node was upgraded; cleared when a
// new project settings graph is made for the next load.
struct LegacyShutter {
    bool present = false;
    float time = 0;
    int alignment = 0;
};
LegacyShutter legacyShutter();
void resetLegacyShutter();
void setLegacyShutter(float time, int alignment);

}  // namespace Veltra
