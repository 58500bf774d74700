// The loaders of the geometry schemas that fill a queued mesh node from its object. The scene walk makes the
// mesh nodes and the geometry loading calls these; until the per-object loading reads the objects' data
// through the geometry reader, every loader leaves the mesh node as the walk made it.
#include "importers/alembic/AlembicSceneImporter.h"

namespace Veltra {

AlembicStatus AlembicSceneImporter::loadPolyMesh(const abc::IPolyMesh&, Node*) { return kAlembicOk; }

AlembicStatus AlembicSceneImporter::loadSubD(const abc::ISubD&, Node*) { return kAlembicOk; }

AlembicStatus AlembicSceneImporter::loadCurves(const abc::ICurves&, Node*) { return kAlembicOk; }

AlembicStatus AlembicSceneImporter::loadPoints(const abc::IPoints&, Node*) { return kAlembicOk; }

}  // namespace Veltra
