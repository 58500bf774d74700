// Which full editor and which compact editor an inspector entry gets: one dispatch by node type (a value node
// on a regular pin is bound to that pin; otherwise the node's merged description is used) and by graph type.
// The choice is data; the construction of the chosen editor follows in the inspector's editor factory.
#pragma once

#include <cstdint>

#include "nodes/ModelTypes.h"

namespace Veltra {

class Node;
class NodeGraph;
class NodePin;
class NsNodeData;

enum class ValueEditorKind : int32_t {
    NONE,
    FLOAT,             // FloatComponent
    INT,               // IntComponent
    FLOAT_TEXTURE,     // FloatTextureComponent
    ENUM,              // EnumComponent
    TRANSFORM,         // TransformComponent
    STRING,            // StringComponent
    FILE,              // FileComponent
    MESH,              // MeshComponent
    GEOMETRY_GROUP,    // GeometryGroupComponent
    GEOMETRY_SCATTER,  // GeometryScatterComponent
    BOOL,              // BoolComponent
    IMAGE_RESOLUTION,  // ImageResolutionComponent
    SUN_DIRECTION,     // SunDirComponent
    RGB_TEXTURE,       // RgbTextureComponent
    IMAGE_TEXTURE,     // ImageTextureComponent
    GRADIENT_TEXTURE,  // GradientTextureComponent
    ANNOTATION,        // AnnotationComponent
    VOLUME,            // VolumeComponent
    SCRIPT,            // ScriptComponent
    GEOMETRY_ARCHIVE,  // GeometryArchiveComponent
};

struct ValueEditorChoice {
    ValueEditorKind kind = ValueEditorKind::NONE;
    // The editor reads limits, labels and enum values from the pin's description (else the merged one).
    bool boundToPin = false;
    // The constructor's number argument where it takes one (the resolution editor's 1, the gradient editor's
    // node type, the script editor's graph type); 0 otherwise.
    int argument = 0;
    bool operator==(const ValueEditorChoice&) const = default;
};

enum class CompactEditorKind : int32_t {
    NONE,
    FLOAT,        // CompactFloatComponent
    INT_FLOAT,    // CompactFloatComponent, integer form
    TEXTURE,      // CompactFloatComponent, texture form
    FLOAT_RGB,    // CompactFloatRgbComponent
    INT_RGB,      // CompactIntRgbComponent
    MULTI_FLOAT,  // CompactMultiFloatComponent
    MULTI_INT,    // CompactMultiFloatComponent, integer form
    BOOL,         // CompactBoolComponent
    ENUM,         // CompactEnumComponent
};

struct CompactEditorChoice {
    CompactEditorKind kind = CompactEditorKind::NONE;
    // The description comes from the pin's own description (a regular pin), else from the merged one.
    bool fromPin = false;
    bool logarithmic = false;
    bool percent = false;
    bool operator==(const CompactEditorChoice&) const = default;
};

// A pin whose node is not a linker.
bool isRegularPin(const NodePin* pin);

ValueEditorChoice chooseValueEditor(const NodePin* pin, const Node& node);
ValueEditorChoice chooseGraphEditor(const NodeGraph& graph);
CompactEditorChoice chooseCompactEditor(const NsNodeData& data);

}  // namespace Veltra
