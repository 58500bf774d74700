// One import of an Alembic archive into a geometry archive graph: indexing the graph's items, finding or
// making items, and the end of the import (placing the linkers and deleting what is no longer wanted, or
// deleting everything made when the import stopped).
#include "importers/alembic/AlembicSceneImporter.h"

#include <algorithm>

#include "foundation/Log.h"
#include "foundation/ThreadWithStatus.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/MeshAttributes.h"

namespace Veltra {

namespace {

// Rows of placed linkers: inputs above the graph's content, outputs below it, one column step apart.
constexpr float kInputRowY = -150.0f;
constexpr float kOutputRowY = 150.0f;
constexpr float kLinkerColumnStep = 100.0f;

// The cast is reached only for nodes; any item that is no node counts as "not an object layer
// input". finishImport uses this to move the object layer inputs to the end of the row.
bool isNotObjectLayerInput(const NodeItem* item) {
    return !item->isNode() || static_cast<const Node*>(item)->type() != NT_IN_OBJECTLAYER;
}

// Positions follow list order from x = 0: three linkers land at 0, 100 and 200. An empty list
// moves nothing.
void placeInRow(const std::vector<NodeItem*>& linkers, float y) {
    float x = 0.0f;
    for (NodeItem* linker : linkers) {
        linker->setPosition({x, y});
        x += kLinkerColumnStep;
    }
}

}  // namespace

AlembicSceneImporter::AlembicSceneImporter(std::string name, RefPtr<AlembicArchive> openedArchive)
    : displayName(std::move(name)), archive(std::move(openedArchive)) {}

AlembicSceneImporter::~AlembicSceneImporter() = default;

// Builds the new content beside the old. Old items go only in finishImport, once nothing has set
// aborted, so a stopped import drops just what it created. A closed archive returns before the
// graph is touched.
void AlembicSceneImporter::import(NodeGraph& graph) {
    if (!archive || !archive->isOpen()) {
        logError("Can't load from a closed archive.");
        return;
    }
    targetGraph = &graph;
    indexExistingItems();

    NodeItem* root = runSceneWalk(archive->top());
    // Takes the address of root, so loading may change it; hence the null check comes after this
    // call.
    if (aborted == 0) aborted = runGeometryLoading(&root);
    if (aborted == 0 && root != nullptr) {
        // Without a root no output is requested, so an earlier "Geometry" linker stays in
        // oldOutputLinkers and finishImport deletes it.
        NodeItem* output = findOrCreateItem("Geometry", NT_OUT_GEOMETRY, oldOutputLinkers);
        if (output != nullptr) {
            outputLinkersToPlace.push_back(output);
            if (NodePin* input = output->asNode().pin(P_INPUT)) input->connectTo(root, 0);
        }
    }
    pendingGeometry.clear();
    if (aborted == 0)
        finishImport();
    else
        deleteCreatedItems();
}

// Needs targetGraph set, and must run before the walk creates nodes, or new nodes would be listed
// as old and deleted at the end.
void AlembicSceneImporter::indexExistingItems() {
    oldItems.clear();
    oldInputLinkers.clear();
    oldOutputLinkers.clear();
    inputLinkersToPlace.clear();
    outputLinkersToPlace.clear();
    namedInputs.clear();
    sharedReaders.clear();
    for (const auto& [item, linkerIndex] : targetGraph->items()) {
        const Node* node = item->isNode() ? static_cast<const Node*>(item) : nullptr;
        if (node != nullptr && node->isLinker()) {
            NamedItemMap& index = node->isOutputLinker() ? oldOutputLinkers : oldInputLinkers;
            index[{node->type(), node->name()}] = item;
        } else {
            oldItems.push_back(item);
        }
    }
}

// A reused linker leaves the index, so finishImport doesn't delete it and a second request for the
// same type and name creates a new node. It isn't added to createdItems either, so a stopped
// import keeps it. The result is null when creation fails.
NodeItem* AlembicSceneImporter::findOrCreateItem(const std::string& name, NodeType type, NamedItemMap& reuseIndex) {
    const auto found = reuseIndex.find({type, name});
    if (found != reuseIndex.end()) {
        NodeItem* item = found->second;
        reuseIndex.erase(found);
        return item;
    }
    return createNode(type, name);
}

Node* AlembicSceneImporter::createNode(NodeType type, const std::string& name) {
    Node* node = targetGraph->createNode(type, 0, name, false, true, {0.0f, 0.0f});
    if (node != nullptr) createdItems.push_back(node);
    return node;
}

float AlembicSceneImporter::unitScale() const {
    return geometryImportScaleFactor(targetGraph->attributes().attribute(A_GEOIMP_SCALE_UNIT).getInt());
}

bool AlembicSceneImporter::graphBool(AttributeId id) const {
    return targetGraph->attributes().attribute(id).getBool();
}

// Without a current thread the import can't be asked to stop here.
bool AlembicSceneImporter::stopRequested() const {
    return currentThread != nullptr && currentThread->threadShouldExit();
}

void AlembicSceneImporter::deleteCreatedItems() {
    // Newest first, so that nothing is deleted while a later item still reads it.
    for (auto item = createdItems.rbegin(); item != createdItems.rend(); ++item)
        targetGraph->deleteItem(*item, false);
    createdItems.clear();
}

void AlembicSceneImporter::finishImport() {
    for (NodeItem* item : oldItems) targetGraph->deleteItem(item, false);
    oldItems.clear();
    // What is still indexed was not requested by this import.
    for (const NamedItemMap* unused : {&oldInputLinkers, &oldOutputLinkers})
        for (const auto& [key, linker] : *unused) targetGraph->deleteItem(linker, false);
    oldInputLinkers.clear();
    oldOutputLinkers.clear();

    // Order within both groups is kept: layer A, mesh B, layer C, mesh D becomes B, D, A, C, at x
    // = 0, 100, 200, 300.
    std::stable_partition(inputLinkersToPlace.begin(), inputLinkersToPlace.end(), isNotObjectLayerInput);
    placeInRow(inputLinkersToPlace, kInputRowY);
    placeInRow(outputLinkersToPlace, kOutputRowY);
}

}  // namespace Veltra
