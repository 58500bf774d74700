// Consistency checks of the mesh-data attributes (polygons, normals and UVW sets, hair, spheres) that importers
// run before they trust geometry, and the welding of duplicate UVW values before subdivision. A failed check
// logs its one message when the logMeshValidation flag is set.
#pragma once

#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"

// The log flag of the check messages ("If enabled, logs error while validating Mesh").
extern int logMeshValidation;

namespace Veltra {

class Node;

// FAST skips the check of every polygon vertex index against the vertex list; FULL does it.
enum ValidateMode : int { VALIDATE_FAST = 0, VALIDATE_FULL = 1 };

// The mesh data of a node (null stands for the null node, which has none).
bool validateMesh(const Node* node, int mode);
bool validatePolygonData(const AttributeSet& attributes, int mode);
// An index array (or, without one, the value array) must match polygonVertexCount; with checkRange every index
// must address the value array.
bool validateNormals(const AttributeSet& attributes, uint64_t polygonVertexCount, AttributeId valuesId,
                     AttributeId indicesId, bool checkRange);
bool validateHairData(const AttributeSet& attributes);
bool validateSphereData(const AttributeSet& attributes);
// Merges equal float3 values and rewrites (or makes) the index array; leaves both untouched when nothing is
// duplicated or an index does not address the value list.
void weldVec3Attribute(AttributeSet& attributes, AttributeId indicesId, AttributeId valuesId);

}  // namespace Veltra
