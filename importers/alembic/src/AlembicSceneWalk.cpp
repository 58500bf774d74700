// The scene walk of an Alembic import: every object of the archive becomes the item that stands for it
// (a mesh node, a group of its children's items, a scatter node of its transform or of a scatter marker, a
// geometry input linker), each object walked once however often it is instanced. Also the dispatch of a
// queued geometry object to the loader of its schema.
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/RefArrays.h"
#include "importers/alembic/AlembicConversions.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "importers/alembic/AlembicTransformReader.h"
#include "importers/alembic/archive/ICamera.h"
#include "importers/alembic/archive/SchemaTitles.h"
#include "importers/alembic/archive/Visibility.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {

namespace {

// The value of this string property steers the walk in walkObject: "scatter" leads to
// importScatter, "geometry_input" to importGeometryInput, and other values leave the object an
// ordinary one.
constexpr const char* kNodeTypeMarker = "veltrarender_nodetype";
constexpr const char* kGeometryInputName = "veltrarender_geometry_input";

// The message goes in as an argument, not as the format, so a percent sign in an archive's name or
// path can't be taken for a conversion.
void logAlembicError(const abc::Exception& error) { logErrorFmt("%s", error.what()); }

void connect(Node& node, PinId pin, NodeItem* source) {
    // A node without that pin is left unconnected, with no message.
    if (NodePin* input = node.pin(pin)) input->connectTo(source, 0);
}

// Stores the matrices as the node's transforms and evaluates it.
void setTransforms(Node& node, SourceArray<Matrix<float>>& matrices) {
    node.attributes().attribute(A_TRANSFORMS).setMatrixArray(adoptSourceArray(matrices));
    node.attributes().markDirty(true);
    node.evaluate(false, false);
}

// Takes the object's name off the list of walks in progress when its walk ends, however it ends.
class WalkInProgress {
public:
    // The set is held by reference and must outlive the guard. walkObject checks that the name
    // isn't in the set before it builds a guard; otherwise the inner guard's end would take away
    // the outer walk's entry.
    WalkInProgress(std::set<std::string>& walks, std::string name) : mWalks(walks), mName(std::move(name)) {
        mWalks.insert(mName);
    }
    ~WalkInProgress() { mWalks.erase(mName); }
    // A copy would erase the name a second time, possibly while the walk it stands for is still
    // running.
    WalkInProgress(const WalkInProgress&) = delete;
    WalkInProgress& operator=(const WalkInProgress&) = delete;

private:
    std::set<std::string>& mWalks;
    std::string mName;
};

}  // namespace

// Works depth first: the items of the children are collected, joined into one item, then put under
// the object's own transform. Null means that nothing came of the object: it was empty,
// unsupported, cyclic or the import was stopped. With skipTransform the caller applies the
// object's transform itself.
NodeItem* AlembicSceneImporter::walkObject(const abc::IObject& visited, bool skipTransform) {
    // Setting aborted here also ends the child loops of the walks further up, which test it before
    // each child.
    if (stopRequested()) {
        aborted = kAlembicCancelled;
        return nullptr;
    }
    abc::IObject object = visited;
    // From here on the source stands in for the instance, so all instances of one source share one
    // name, one map entry and one item. The visited object serves only the message below.
    if (object.isInstanceRoot()) object = archive->findObject(object.instanceSourcePath());
    const std::string fullName = object.getFullName();
    // This test must come before the map lookup: an object still being walked already has a null
    // entry there, and the lookup would return it without reporting the cycle.
    if (walksInProgress.count(fullName) != 0) {
        logErrorFmt("Alembic instance '%s' refers to its own ancestor; skipped", visited.getFullName().c_str());
        return nullptr;
    }
    if (const auto known = itemsByFullName.find(fullName); known != itemsByFullName.end()) return known->second;
    // Entered before the children are walked: an instance below that names this object gets null.
    itemsByFullName[fullName] = nullptr;
    const WalkInProgress inProgress(walksInProgress, fullName);

    std::vector<NodeItem*> children;
    std::string marker;
    // A damaged object fails the marker's read and the children's count alike: its refusal is logged once.
    std::string markerError;
    NodeItem* markerItem = nullptr;
    if (readStringProperty(object, kNodeTypeMarker, marker, &markerError)) {
        if (marker == "scatter")
            markerItem = importScatter(object);
        else if (marker == "geometry_input")
            markerItem = importGeometryInput(object);
    }
    // A marker that gave no item, such as a scatter without children, falls through to the
    // ordinary walk below. Objects its import has already walked are then answered from
    // itemsByFullName.
    if (markerItem != nullptr) {
        children.push_back(markerItem);
    } else {
        const abc::ObjectHeader& header = object.getHeader();
        const bool geometry = graphBool(A_ABCIMP_IMPORT_GEOMETRY);
        if (abc::ICamera::matches(header) && graphBool(A_ABCIMP_IMPORT_CAMERAS)) {
            importCamera(object);
        } else if (geometry && (abc::IPolyMesh::matches(header) || abc::ICurves::matches(header) ||
                                abc::ISubD::matches(header) || abc::IPoints::matches(header))) {
            // Geometry doesn't end the walk: children of a mesh are still visited below, and their
            // items join the mesh in the group.
            if (NodeItem* item = createGeometryNode(object, abc::ISubD::matches(header))) children.push_back(item);
        } else if (geometry && abc::IPoints::matches(header)) {
            logWarning("Veltra doesn't support point objects. Skipping " + fullName);
        } else if (geometry && abc::INuPatch::matches(header)) {
            logWarning("Veltra doesn't support NURBS objects. Skipping " + fullName);
        } else if (geometry && abc::ILight::matches(header)) {
            logWarning("Veltra doesn't support native light objects. Skipping " + fullName);
        }
        // Stays 0 when the count can't be read, so the loop is skipped and the object keeps what
        // was made of it so far.
        size_t count = 0;
        try {
            count = object.getNumChildren();
        } catch (const abc::Exception& error) {
            if (markerError != error.what()) logAlembicError(error);
        }
        for (size_t i = 0; i < count && aborted == 0; ++i) {
            // Caught per child, so that one damaged child costs only its own branch and its
            // siblings are still imported.
            try {
                if (NodeItem* item = walkObject(object.getChild(i), false)) children.push_back(item);
            } catch (const abc::Exception& error) {
                logAlembicError(error);
            }
        }
    }

    NodeItem* item = nullptr;
    // A single item is passed up as it is, without a group. Three items, for example, give a group
    // with a pin count of 3 and one connection per pin; no items leave null.
    if (children.size() == 1) {
        item = children.front();
    } else if (children.size() > 1) {
        if (Node* group = createNode(NT_GEO_GROUP, object.getName())) {
            group->attributes().attribute(A_PIN_COUNT).setInt(static_cast<int32_t>(children.size()));
            group->attributes().markDirty(true);
            // The node is evaluated with its new pin count before the pins are asked for. The loop
            // below is bounded by both counts, so a group with fewer pins than expected isn't
            // overrun.
            group->evaluate(false, false);
            const uint32_t pins = group->pinCount();
            for (uint32_t i = 0; i < pins && i < children.size(); ++i) group->pinIx(i)->connectTo(children[i], 0);
            item = group;
        }
    }

    // The transform goes on top of the joined children, so it is made once per object and not per
    // child. An object that holds nothing gets no transform node.
    if (!skipTransform && item != nullptr && abc::IXform::matches(object.getHeader())) {
        try {
            const abc::IXform xform(object);
            const abc::IXformSchema& schema = xform.getSchema();
            // A constant identity needs no node, unless the object's visibility can hide what it holds.
            const bool needed = !schema.isConstantIdentity() || abc::GetVisibilityProperty(object).valid();
            if (needed && schema.getNumSamples() > 0) {
                if (Node* transform = createTransformNode(schema)) {
                    connect(*transform, P_GEOMETRY, item);
                    // item changes only after the transform node is complete. If reading the
                    // transform throws, the content is still returned, just without its transform.
                    item = transform;
                }
            }
        } catch (const abc::Exception& error) {
            logAlembicError(error);
        }
    }
    // Replaces the null placeholder; later instances of this object get the finished item.
    itemsByFullName[fullName] = item;
    return item;
}

// Only builds the nodes and queues the object; no geometry is read here. The returned item is what
// the parent connects to: the layer map when object layers are loaded and the node could be made,
// otherwise the mesh. The queue receives the mesh in both cases, since that is the node to be
// filled.
NodeItem* AlembicSceneImporter::createGeometryNode(const abc::IObject& object, bool isSubD) {
    const std::string& name = object.getName();
    Node* mesh = createNode(NT_GEO_MESH, name);
    if (mesh == nullptr) return nullptr;
    NodeItem* child = mesh;
    if (graphBool(A_ABCIMP_LOAD_OBJECTS)) {
        if (Node* layers = createNode(NT_OBJECTLAYER_MAP, name)) {
            connect(*layers, P_GEOMETRY, mesh);
            child = layers;
        }
    }
    // The copy has to come first, because the lines below override some of the copied values. The
    // file name and package are among them: they are reset so that the mesh doesn't carry those of
    // the import graph.
    mesh->copyAttributesFrom(targetGraph->attributes(), 0);
    AttributeSet& attributes = mesh->attributes();
    attributes.attribute(A_FILENAME).resetToDefault();
    attributes.attribute(A_PACKAGE).resetToDefault();
    // The "Hide pin" mode: the object layers come from the archive, not from a pin.
    attributes.attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).setInt(1);
    // The copied subdivision level survives only for SubD objects or when all meshes are to be
    // subdivided; a plain polygon mesh gets level 0.
    if (!graphBool(A_ABCIMP_SUBDIV_ALL_MESHES) && !isSubD) attributes.attribute(A_SUBD_LEVEL).setInt(0);
    attributes.markDirty(true);
    pendingGeometry.push_back({object, mesh});
    return child;
}

// The first child supplies both the geometry and the first matrix; each later child supplies only
// a matrix, and its contents aren't walked. A marker with four transforms, each with samples, and
// one other object therefore gives one prototype scattered four times and one warning.
NodeItem* AlembicSceneImporter::importScatter(const abc::IObject& marker) {
    abc::IObject first;
    try {
        if (marker.getNumChildren() == 0) return nullptr;
        first = marker.getChild(size_t(0));
    } catch (const abc::Exception& error) {
        logAlembicError(error);
        return nullptr;
    }
    if (!abc::IXform::matches(first.getHeader())) {
        logWarning("Alembic object is marked as scatter node, but its child objects are not transforms.");
        return nullptr;
    }
    // The first child's transform is skipped because the reader below delivers it as the first
    // scatter matrix; with it in the prototype as well, it would be applied twice.
    NodeItem* prototype = walkObject(first, true);
    if (prototype == nullptr) return nullptr;
    abc::IXformSchema firstSchema;
    // One scatter node has one inherit flag, so the first transform's setting counts for all of
    // them.
    bool inherits = true;
    try {
        firstSchema = abc::IXform(first).getSchema();
        inherits = firstSchema.getInheritsXforms();
    } catch (const abc::Exception& error) {
        logAlembicError(error);
        return nullptr;
    }

    Node* scatter = createNode(NT_GEO_SCATTER, marker.getName());
    if (scatter == nullptr) return nullptr;
    scatter->attributes().attribute(A_INHERIT).setBool(inherits);
    connect(*scatter, P_GEOMETRY, prototype);

    const RefPtr<AlembicTransformReader> reader = makeRef<AlembicTransformReader>(unitScale());
    reader->addXform(firstSchema);
    bool skippedOther = false;
    size_t count = 0;
    try {
        count = marker.getNumChildren();
    } catch (const abc::Exception& error) {
        logAlembicError(error);
    }
    // Starts at 1, since child 0 was added above. If the count couldn't be read it is 0, and the
    // scatter keeps just the first transform.
    for (size_t i = 1; i < count; ++i) {
        try {
            const abc::IObject child = marker.getChild(i);
            if (!abc::IXform::matches(child.getHeader())) {
                skippedOther = true;
                continue;
            }
            reader->addXform(abc::IXform(child).getSchema());
        } catch (const abc::Exception& error) {
            logAlembicError(error);
            continue;
        }
        if (stopRequested()) {
            aborted = kAlembicCancelled;
            return nullptr;
        }
    }
    if (skippedOther)
        logWarning(
            "Alembic object is marked as scatter node, but contains an object which is not a transform. Skipped "
            "this object");

    const auto [start, end] = reader->timeSpan();
    // Without a span of positive length there is nothing to animate, so the matrices are read once
    // and stored. The negated comparison also sends a NaN bound this way.
    if (!(start < end)) {
        SourceArray<Matrix<float>> matrices;
        reader->matricesAt(matrices, 0.0f);
        setTransforms(*scatter, matrices);
    } else {
        scatter->setAnimator(A_TRANSFORMS, reader, 3);
    }
    return scatter;
}

NodeItem* AlembicSceneImporter::importGeometryInput(const abc::IObject& marker) {
    std::string name;
    if (!readStringProperty(marker, kGeometryInputName, name)) {
        logError("couldn't find geometry input name property on special geometry input stub");
        return nullptr;
    }
    // The linker is looked up by the name stored in the property, not by the name of the marker
    // object.
    return findOrCreateItem(name, NT_IN_GEOMETRY, oldInputLinkers);
}

// Makes a scatter node with a single matrix, either fixed or driven by a reader. An archive
// failure is passed on to the caller, after the node has been removed.
Node* AlembicSceneImporter::createTransformNode(const abc::IXformSchema& schema) {
    Node* node = createNode(NT_GEO_SCATTER, schema.getObject().getName());
    if (node == nullptr) return nullptr;
    try {
        node->attributes().attribute(A_INHERIT).setBool(schema.getInheritsXforms());
        // A visibility property asks for the reader even when the transform is constant: only the
        // reader turns hidden times into a zero matrix, while the fixed branch doesn't look at
        // visibility.
        if (!schema.isConstant() || abc::GetVisibilityProperty(schema.getObject()).valid()) {
            const RefPtr<AlembicTransformReader> reader = makeRef<AlembicTransformReader>(unitScale());
            reader->addXform(schema);
            node->setAnimator(A_TRANSFORMS, reader, 3);
            node->attributes().markDirty(true);
            node->evaluate(false, false);
        } else {
            abc::XformSample sample;
            schema.get(sample, abc::ISampleSelector(0));
            SourceArray<Matrix<float>> matrices;
            matrices.append(fromImathMatrix(sample.getMatrix(), unitScale()));
            setTransforms(*node, matrices);
        }
    } catch (const abc::Exception&) {
        // The caller logs the failure; the half-made node goes again.
        createdItems.pop_back();
        targetGraph->deleteItem(node, false);
        throw;
    }
    return node;
}

// Archive exceptions end here: they are logged and become kAlembicError, the same status an object
// of another schema gets.
AlembicStatus AlembicSceneImporter::loadObjectGeometry(const abc::IObject& object, Node* meshNode) {
    try {
        const abc::ObjectHeader& header = object.getHeader();
        if (abc::IPolyMesh::matches(header)) return loadPolyMesh(abc::IPolyMesh(object), meshNode);
        if (abc::ISubD::matches(header)) return loadSubD(abc::ISubD(object), meshNode);
        if (abc::ICurves::matches(header)) return loadCurves(abc::ICurves(object), meshNode);
        if (abc::IPoints::matches(header)) return loadPoints(abc::IPoints(object), meshNode);
        logError("unsupported Alembic schema");
    } catch (const abc::Exception& error) {
        logAlembicError(error);
    }
    return kAlembicError;
}

}  // namespace Veltra
