// The state of one Alembic import into a geometry archive graph: the scene walk that turns the archive's
// object tree into group, scatter, mesh, object-layer, camera and linker items, the queue of geometry
// objects that the geometry loading fills afterwards, and the end of the import, which either replaces the
// graph's previous content (keeping the linkers asked for again) or deletes everything it made.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/RefCounter.h"
#include "importers/alembic/AlembicArchive.h"
#include "importers/alembic/AlembicGeometryReader.h"
#include "importers/alembic/AlembicStatus.h"
#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/IPoints.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "importers/alembic/archive/ISampleSelector.h"
#include "importers/alembic/archive/ISubD.h"
#include "importers/alembic/archive/IXform.h"
#include "nodes/ModelTypes.h"

class ThreadWithStatus;
class WorkerThreadPool;

namespace Veltra {

class Node;
class NodeGraph;
class NodeItem;

// A geometry object the walk met and the empty mesh node it made for it.
struct PendingGeometry {
    abc::IObject object;
    Node* meshNode = nullptr;
};

class AlembicMeshAnimator;

// A geometry object made ready for its first read: the animator over its reader, and what the node needs
// afterwards. status 0: ready; otherwise the loader's result (7 no samples, 2 an id without a reader).
struct PreparedGeometry {
    AlembicStatus status = kAlembicOk;
    RefPtr<AlembicMeshAnimator> animator;
    abc::IObject object;
    abc::ICompoundProperty userProperties;
    // The reader was made for this object (not taken from an earlier object of its instance id).
    bool ownReader = true;
};

// Linkers and named inputs by (node type, name): by type first, then by name.
using NamedItemKey = std::pair<NodeType, std::string>;
using NamedItemMap = std::map<NamedItemKey, NodeItem*>;

// The seven sample keys of a polygon mesh that tell instances apart (see polyMeshSampleKeys), compared one
// after the other.
using MeshSampleKeys = std::array<abc::ArraySampleKey, 7>;

class AlembicSceneImporter {
public:
    // displayName: the archive file's name without its folders.
    AlembicSceneImporter(std::string displayName, RefPtr<AlembicArchive> archive);
    ~AlembicSceneImporter();
    AlembicSceneImporter(const AlembicSceneImporter&) = delete;
    AlembicSceneImporter& operator=(const AlembicSceneImporter&) = delete;

    // Imports the archive into graph. Afterwards aborted == 0 means the graph holds the new scene; otherwise
    // everything the import created is gone again. A closed archive is logged and changes nothing.
    void import(NodeGraph& graph);

    // The item that stands for object (null when it gives nothing). skipTransform leaves out the object's own
    // transform node (the first child of a scatter marker).
    NodeItem* walkObject(const abc::IObject& object, bool skipTransform);
    // The loader of the object's schema for its mesh node: 0 success, 1 stop the loading, else this object
    // failed.
    AlembicStatus loadObjectGeometry(const abc::IObject& object, Node* meshNode);

    // The reused item of (type, name) from reuseIndex (the entry is removed), or a new node in the target
    // graph, entered in createdItems; null when the type cannot be made.
    NodeItem* findOrCreateItem(const std::string& name, NodeType type, NamedItemMap& reuseIndex);

    // The camera import: a thin-lens camera with its output linker (and the extra inputs when the graph asks
    // for them); false when the camera could not be read, leaving no node.
    bool importCamera(const abc::IObject& camera);

    // The loaders of the four geometry schemas, each filling the mesh node from its object (7: the schema
    // has no samples, the node stays as the walk left it).
    AlembicStatus loadPolyMesh(const abc::IPolyMesh& object, Node* meshNode);
    AlembicStatus loadSubD(const abc::ISubD& object, Node* meshNode);
    AlembicStatus loadCurves(const abc::ICurves& object, Node* meshNode);
    AlembicStatus loadPoints(const abc::IPoints& object, Node* meshNode);

    // The loaders in four steps: the instance id (kAlembicNoSamples in status for an object without
    // samples); the reader (new, or shared by the id) with its extra UV sets and the animator; the animator's
    // first read at the graph's time (thread-safe for objects of their own readers); the names of a hidden
    // object and the node's values, animator and inputs. Only the first, second and last step touch the
    // importer's state. Archive errors pass as abc::Exception.
    uint32_t geometryInstanceId(const abc::IObject& object, AlembicStatus& status);
    PreparedGeometry prepareGeometry(const abc::IObject& object, Node* meshNode, uint32_t instanceId);
    static AlembicStatus firstUpdate(const PreparedGeometry& prepared, float time);
    void finishGeometry(const PreparedGeometry& prepared, Node* meshNode);
    // The time the geometry is loaded at: the target graph's current time.
    float loadTime() const;

    // The node gets the animator on the attributes that change over time (all of them when the object's
    // visibility is animated) and the values read on the others; then its material and object inputs.
    void assignMeshAttributes(Node* meshNode, const RefPtr<AlembicMeshAnimator>& animator,
                              const abc::ICompoundProperty& userProperties);
    void assignMaterialsAndObjects(const abc::ICompoundProperty& userProperties, Node* meshNode);
    // Connects each dynamic pin of node to the input linker of linkerType named by names (the default name
    // "Material" or "Object" for a pin without one), prefixed by the node's name and "-" when asked.
    void connectNamedInputs(const std::vector<std::string>& names, bool prefix, Node* node, NodeType linkerType);

    // The two phases: on the message thread each in a loader thread with progress, elsewhere directly.
    NodeItem* runSceneWalk(const abc::IObject& top);
    AlembicStatus runGeometryLoading(NodeItem** root);

    // The thread of the running phase, whose stop request the walk and the loading honour (null outside one).
    void setCurrentThread(ThreadWithStatus* thread) { currentThread = thread; }
    bool stopRequested() const;

    const std::string displayName;
    RefPtr<AlembicArchive> archive;
    NodeGraph* targetGraph = nullptr;
    std::vector<NodeItem*> oldItems;
    NamedItemMap oldInputLinkers;
    NamedItemMap oldOutputLinkers;
    std::vector<NodeItem*> createdItems;
    int32_t aborted = 0;
    NamedItemMap namedInputs;
    std::vector<NodeItem*> inputLinkersToPlace;
    std::vector<NodeItem*> outputLinkersToPlace;
    std::vector<PendingGeometry> pendingGeometry;
    std::map<uint32_t, RefPtr<AlembicGeometryReader>> sharedReaders;
    std::map<MeshSampleKeys, uint32_t> checksumInstanceIds;
    std::map<std::string, NodeItem*> itemsByFullName;
    // The workers of the geometry loading's first reads; null reads every object on the loading thread.
    WorkerThreadPool* workers = nullptr;

private:
    template <typename SchemaObject>
    uint32_t schemaInstanceId(const SchemaObject& object, AlembicStatus& status);
    template <typename SchemaObject>
    PreparedGeometry prepareSchema(const SchemaObject& object, Node* meshNode, uint32_t instanceId);
    template <typename SchemaObject>
    AlembicStatus loadSchema(const SchemaObject& object, Node* meshNode);
    // The id of a polygon mesh among the meshes of equal sample keys met so far; 0 when it has none.
    uint32_t detectedInstanceId(const abc::IPolyMeshSchema& schema);

    void indexExistingItems();
    NodeItem* importScatter(const abc::IObject& marker);
    NodeItem* importGeometryInput(const abc::IObject& marker);
    Node* createTransformNode(const abc::IXformSchema& schema);
    // Makes the mesh node (and the object layer map) of a geometry object and queues it; the item that goes
    // into the parent's child list.
    NodeItem* createGeometryNode(const abc::IObject& object, bool isSubD);
    // A new node of type in the target graph, entered in createdItems.
    Node* createNode(NodeType type, const std::string& name);
    // The geometry import's unit: metres per file unit.
    float unitScale() const;
    bool graphBool(AttributeId id) const;
    void deleteCreatedItems();
    void finishImport();

    ThreadWithStatus* currentThread = nullptr;
    // Full names of the objects whose walk has not ended yet: a visit of one of them is an instance cycle.
    std::set<std::string> walksInProgress;
};

// The constant top-level string property name of object (read at sample 0) into value; false when there is
// none (an archive error is logged, and its text kept in loggedError when that is given).
bool readStringProperty(const abc::IObject& object, const std::string& name, std::string& value,
                        std::string* loggedError = nullptr);

// The sample keys of a polygon mesh at selector: face counts, face indices, positions, normal indices and
// values, UV indices and values; keys not stored stay zero. False for a mesh without faces there.
bool polyMeshSampleKeys(const abc::IPolyMeshSchema& schema, const abc::ISampleSelector& selector,
                        MeshSampleKeys& keys);

}  // namespace Veltra
