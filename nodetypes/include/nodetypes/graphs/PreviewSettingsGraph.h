// The preview settings graph: the fixed little scene materials and textures are previewed on, a
// material-ball mesh with its floor, light, inner and logo materials and the "Material Preview Camera".
// Nothing in it can be edited, deleted or replaced.
#pragma once

#include "nodes/NodeGraph.h"

namespace Veltra {

// The resource records the ball is built from.
enum PreviewResourceRecord : uint32_t {
    RECORD_LOGO_IMAGE = 179,
    RECORD_NORMALS = 180,
    RECORD_POLY_MATERIAL_INDICES = 181,
    RECORD_POLY_NORMAL_INDICES = 182,
    RECORD_POLY_UVW_INDICES = 183,
    RECORD_POLY_VERTEX_INDICES = 184,
    RECORD_UVWS = 185,
    RECORD_VERTICES = 186,
    RECORD_VERTICES_PER_POLY = 187,
    RECORD_FLOOR_IMAGE = 188,
};

class PreviewSettingsGraph : public RootNodeGraph {
public:
    // Builds the scene and fills the application's material ball and preview camera slots.
    PreviewSettingsGraph();
    ~PreviewSettingsGraph() override;

    // Builds the mesh and the camera when missing and renames the camera; existing nodes keep their values.
    bool onEvaluate() override;

    bool isItemEditable(const NodeItem*) const override { return false; }
    void deleteItem(NodeItem*, bool) override {}
    Node* replaceByNode(NodeItem*, NodeType, bool, bool, bool) override { return nullptr; }
    NodeGraph* replaceByGraph(NodeItem*, NodeGraphType, bool, bool) override { return nullptr; }

    // The first mesh and the first thin-lens camera; null (logged) when missing.
    Node* materialBallMesh() const;
    Node* previewCamera() const;

private:
    Node* buildMaterialBall();
    Node* buildCamera();
};

}  // namespace Veltra
