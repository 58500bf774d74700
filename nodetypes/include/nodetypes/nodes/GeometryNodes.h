// Geometry node classes: file-backed meshes (MeshNode.h) and volumes, groups, placements, scatters, the
// material and object layer maps and object layers. Each class has one creator, `create`, with the
// arguments of a NodeCreator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "nodes/Node.h"
#include "nodetypes/nodes/MeshNode.h"
#include "nodetypes/nodes/NodeCreator.h"
#include "nodetypes/services/VolumeSource.h"

namespace Veltra {

// Serves NT_GEO_VOLUME: voxels read from a volume file (a FileVolume shared through the file registry) or
// held in its own attributes, either as the sparse grid or as a dense regular grid it converts when
// evaluated. The render core sees the voxels through the node's volume source handle.
class VolumeNode : public Node, public FileDataObserver {
public:
    VolumeNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool configurePins,
               Vec2<float> position);
    ~VolumeNode() override;
    // Interactive creation asks for a file and loads it first; a cancelled choice or a failed load gives null.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    FileName chooseFile(const std::string& titleSuffix) override;
    // The voxel arrays, the regular grid and the reload flag are never written to scenes.
    bool isAttributeSaved(AttributeId id) const override;
    bool onEvaluate() override;
    void copyInternalState(const NodeItem& source) override;
    bool hasData() const override;
    // An empty resource for saving the embedded voxels, named after the node plus ".vdb".
    FileDataRef<> createFileData(std::string& fileName) override;
    // The node has no dynamic pins: a stored one is not recreated.
    NodePin* addDynamicPinForLoading(NodePinType type, const std::string& name) override;

    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override;

    // The volume resource the node holds; null for embedded data.
    FileVolume* fileVolume() const;
    // The node's voxel source; null when the render core installed no factory.
    const VolumeSourceHandle* voxelSource() const { return source_.get(); }

private:
    void attachFileVolume(const FileDataRef<FileVolume>& resource);
    void refreshVoxelSource();
    void resynchronise();
    // Builds the sparse grid from A_VOLUME_REGULAR_GRID by the channel offsets, or logs why not.
    void convertRegularGrid();

    std::unique_ptr<VolumeSourceHandle> source_;
};

// Serves NT_GEO_SCATTER: a list of transforms, set directly or read from a text file of numbers.
class GeometryScatterNode : public Node, public FileDataObserver {
public:
    using Node::Node;
    ~GeometryScatterNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    FileName chooseFile(const std::string& titleSuffix) override;
    // The reload flag never, and the transforms not while they come from a file.
    bool isAttributeSaved(AttributeId id) const override;
    // False only when a load failed.
    bool onEvaluate() override;

    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override;

private:
    void attachScatterFile(const FileDataRef<ScatterFile>& resource);
};

// Serves NT_GEO_GROUP: as many geometry inputs, "Input 1" to "Input n", as A_PIN_COUNT says.
class GeometryGroupNode : public Node {
public:
    // A_PIN_COUNT read from a scene is capped here, so that a damaged file cannot make millions of pins.
    static constexpr int32_t kMaxInputs = 4096;

    using Node::Node;
    ~GeometryGroupNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    // The creator of the menu entry "|Geometry|Group": a group with two inputs.
    static NodeItem* createFromMenu(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify, const char* name,
                                    bool recordUndo, Vec2<float> position);

    // True when the number of inputs changed.
    bool onEvaluate() override;
    NodePin* addDynamicPinForLoading(NodePinType type, const std::string& name) override;
};

// Serves NT_GEO_PLACEMENT.
class GeometryPlacementNode : public Node {
public:
    using Node::Node;
    ~GeometryPlacementNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Scenes older than 1210000 translated, then rotated, then scaled: their 3D transform input becomes the
    // matrix of that order.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_MAT_MAP, NT_OBJECTLAYER_MAP: one input per material slot (or object layer) of the mesh or volume
// upstream of the geometry input, named after it.
class MeshPropertyMapMapNode : public Node {
public:
    using Node::Node;
    ~MeshPropertyMapMapNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // False when the geometry input did not change.
    bool onEvaluate() override;
    NodePin* addDynamicPinForLoading(NodePinType type, const std::string& name) override;
};

// Serves NT_OBJECTLAYER.
class ObjectlayerNode : public Node {
public:
    using Node::Node;
    ~ObjectlayerNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
