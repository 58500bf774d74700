// The shared attribute sets of geometry import preferences, mesh data, volume data and image data. Node and
// graph types merge them with their own attributes; importers, preference panels and the mesh checks read
// them directly. Each table is built on its accessor's first call (safe from any thread) and never changes.
#pragma once

#include "nodes/AttributeInfo.h"

namespace Veltra {

// Common geometry import preferences (14 rows).
const AttributeInfoTable& meshImportAttributeInfos();
// OBJ import preferences (23 rows).
const AttributeInfoTable& objImportAttributeInfos();
// Alembic import preferences (9 rows).
const AttributeInfoTable& alembicImportAttributeInfos();
// The mesh data of a mesh node (38 rows).
const AttributeInfoTable& meshDataAttributeInfos();
// Volume import preferences (14 rows).
const AttributeInfoTable& volumeImportAttributeInfos();
// The voxel data of a volume node (15 rows).
const AttributeInfoTable& volumeDataAttributeInfos();
// The pixel data of an image texture node (6 rows).
const AttributeInfoTable& imageDataAttributeInfos();

}  // namespace Veltra
