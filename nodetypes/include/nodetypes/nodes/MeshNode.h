// The mesh node: polygon, hair and sphere geometry read from a geometry file (a FileMesh shared through the
// file registry by every mesh node naming the same file and mesh id) or held in its own attributes. One
// material pin per material name and, by the object-layer import mode, one object-layer pin per object name
// are its dynamic pins. The render core sees the geometry through the node's mesh source handle.
#pragma once

#include <memory>
#include <string>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"
#include "nodetypes/services/MeshSource.h"

namespace Veltra {

// Serves NT_GEO_MESH.
class MeshNode : public Node, public FileDataObserver {
public:
    // Starts from the OBJ import preferences when the application has them, else from the type defaults.
    MeshNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool configurePins,
             Vec2<float> position);
    ~MeshNode() override;
    // Interactive creation asks for a file and loads it first; a cancelled choice or a failed load gives null.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // The open-file chooser for mesh files; the empty name when cancelled.
    FileName chooseFile(const std::string& titleSuffix) override;
    // The mesh id, the reload flag and, for a file-backed node, the geometry are not written to scenes.
    bool isAttributeSaved(AttributeId id) const override;
    bool onEvaluate() override;
    bool hasData() const override;
    // An empty resource for saving the embedded geometry, named after the node plus ".obj".
    FileDataRef<> createFileData(std::string& fileName) override;
    NodePin* addDynamicPinForLoading(NodePinType type, const std::string& name) override;

    // Another load replaced the resource the node holds: the node follows it.
    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override;

    // The mesh resource the node holds; null for embedded data.
    FileMesh* fileMesh() const;
    // The node's geometry source; null when the render core installed no factory.
    const MeshSourceHandle* geometrySource() const { return source_.get(); }

private:
    void attachFileMesh(const FileDataRef<FileMesh>& resource);
    void updateDynamicPins();
    void refreshGeometrySource();
    // After a failed or unneeded load: back to the held resource's key and values.
    void resynchronise();

    std::unique_ptr<MeshSourceHandle> source_;
};

}  // namespace Veltra
