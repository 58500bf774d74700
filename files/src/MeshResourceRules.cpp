// The validity rules every mesh resource's attributes must meet before it is registered.
#include "files/ObjFileMesh.h"
#include "foundation/Log.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"

using namespace Veltra;

namespace {

// A null array counts as empty, so the rules below treat an attribute that was never set like one
// of length zero.
template <typename ArrayRef>
size_t sizeOf(const ArrayRef& array) {
    return array ? array->size() : 0;
}

// Logs the reason and returns false, so a broken rule is a single return statement and only the
// first one met is reported.
bool fail(const char* reason) {
    logError("%s", reason);
    return false;
}

}  // namespace

// The polygon count is read first because the index, material and object rules all compare against
// it.
bool meshResourceAttributesValid(const AttributeSet& attributes) {
    const size_t polygons = sizeOf(attributes.attribute(A_VERTICES_PER_POLY).getIntArray());
    if (polygons == 0) return fail("a valid mesh contains at least 1 polygon");
    if (sizeOf(attributes.attribute(A_VERTICES).getFloat3Array()) == 0) return fail("a valid mesh needs vertices");
    // Whole-number division: 8 indices give 2, enough for two polygons but not for three. Only
    // totals are compared here, not the single entries of the polygon array.
    if (sizeOf(attributes.attribute(A_POLY_VERTEX_INDICES).getIntArray()) / 3 < polygons) {
        return fail("each polygon needs at least 3 vertices (triangle)");
    }
    const size_t materialNames = sizeOf(attributes.attribute(A_MATERIAL_NAMES).getStringArray());
    const size_t materialIndices = sizeOf(attributes.attribute(A_POLY_MATERIAL_INDICES).getIntArray());
    // With names present, a missing index array has size 0 and fails too, as the polygon count is
    // at least 1 by now.
    if (materialNames != 0 && materialIndices != polygons) {
        return fail("if materials names are given, each polygon needs to have a material index");
    }
    if (materialNames == 0 && materialIndices != 0) {
        return fail("poly material indices are specified but we don't have materials names");
    }
    const size_t objectNames = sizeOf(attributes.attribute(A_OBJECT_NAMES).getStringArray());
    const size_t objectIndices = sizeOf(attributes.attribute(A_POLY_OBJECT_INDICES).getIntArray());
    if (objectNames != 0 && objectIndices != polygons) {
        return fail("if object names are given, each polygon needs to have an object index");
    }
    if (objectNames == 0 && objectIndices != 0) {
        return fail("poly object indices are specified but we don't have object names");
    }
    return true;
}
