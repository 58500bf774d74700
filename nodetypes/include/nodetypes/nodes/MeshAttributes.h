// Questions about a mesh attribute set that the importers, the scene graph and the geometry compiler ask:
// the length unit of an import, the material and object counts and the object-layer import mode.
#pragma once

#include <cstdint>

namespace Veltra {

class AttributeSet;

// The length unit of an import (A_GEOIMP_SCALE_UNIT).
enum GeometryImportScale : int32_t {
    MILLIMETERS = 1,
    CENTIMETERS = 2,
    DECIMETERS = 3,
    METERS = 4,
    DECAMETERS = 5,
    HECTOMETERS = 6,
    KILOMETERS = 7,
    INCHES = 8,
    FEET = 9,
    YARDS = 10,
    FURLONGS = 11,
    MILES = 12,
    _8FOOT_DAZ = 13,
    _86FOOT_POSER = 14,
};

// How the objects of a geometry file become object layers (A_GEOIMP_OBJECT_LAYER_IMPORT).
enum ObjectLayerImportMode : int32_t {
    HIDE_OBJECT_LAYERS = 1,
    LOAD_AS_ONE_OBJECT_LAYER = 2,
    LOAD_ALL_OBJECT_LAYERS = 3,
};

// Metres per unit (single precision); 1 for a value outside 1..14.
float geometryImportScaleFactor(int32_t unit);
// The number of entries of A_MATERIAL_NAMES, or 1 when it is empty.
int meshMaterialCount(const AttributeSet& attributes);
// The number of entries of A_OBJECT_NAMES, or 1 when it is empty.
int meshObjectCount(const AttributeSet& attributes);
// Whether A_GEOIMP_OBJECT_LAYER_IMPORT is LOAD_AS_ONE_OBJECT_LAYER.
bool importsOneObjectLayer(const AttributeSet& attributes);

}  // namespace Veltra
