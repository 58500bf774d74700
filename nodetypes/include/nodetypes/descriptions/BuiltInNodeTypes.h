// The built-in node types: every description is built and registered with the ItemRegistry while the
// process loads, before main. The registration runs once; later calls do nothing.
#pragma once

namespace Veltra {

// Builds every built-in node type description (the families, then the linkers), the extra item creator
// "|Geometry|Group" and hands the image and mesh data sets to the data-source identity.
void registerBuiltInNodeTypes();

}  // namespace Veltra
