// Editor construction by kind: the value editors, the graph editors and the compact editors of the inspector; a
// kind whose class this build does not have yet is answered with no editor.
#include "EditorFactory.h"

#include "inspector/AnnotationComponent.h"
#include "inspector/BoolComponent.h"
#include "inspector/CompactBoolComponent.h"
#include "inspector/CompactEnumComponent.h"
#include "inspector/CompactFloatComponent.h"
#include "inspector/CompactMultiFloatComponent.h"
#include "inspector/CompactRgbComponents.h"
#include "inspector/EnumComponent.h"
#include "inspector/FileComponent.h"
#include "inspector/FloatComponent.h"
#include "inspector/FloatTextureComponent.h"
#include "inspector/GeometryArchiveComponent.h"
#include "inspector/GeometryGroupComponent.h"
#include "inspector/GeometryScatterComponent.h"
#include "inspector/GradientTextureComponent.h"
#include "inspector/ImageResolutionComponent.h"
#include "inspector/ImageTextureComponent.h"
#include "inspector/IntComponent.h"
#include "inspector/MeshComponent.h"
#include "inspector/NsNodeData.h"
#include "inspector/RgbTextureComponent.h"
#include "inspector/ScriptComponent.h"
#include "inspector/StringComponent.h"
#include "inspector/SunDirComponent.h"
#include "inspector/TransformComponent.h"
#include "inspector/VolumeComponent.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {

// Turns an editor choice into a new editor component owned by the caller, with one function each
// for node values, node graphs and compact rows. The choice's kind selects the class, and its
// other fields decide where limits and options come from: the pin itself or the information merged
// in NsNodeData. A null result means that there is no editor for that kind, so callers must check
// for it.
std::unique_ptr<juce::Component> createValueEditorComponent(const ValueEditorChoice& choice, NsNodeData& data) {
    Node* node = data.node();
    NodePin* pin = data.pin();
    switch (choice.kind) {
    case ValueEditorKind::FLOAT:
        // Bound to a pin, the editor works from that pin; otherwise it gets the address of the
        // merged information held by data, not a copy. The other kinds with two forms follow the
        // same pattern.
        if (choice.boundToPin) return std::make_unique<FloatComponent>(pin, node);
        return std::make_unique<FloatComponent>(&data.mergedFloatInfo(), node);
    case ValueEditorKind::INT:
        if (choice.boundToPin) return std::make_unique<IntComponent>(pin, node);
        return std::make_unique<IntComponent>(&data.mergedIntInfo(), node);
    case ValueEditorKind::ENUM:
        if (choice.boundToPin) return std::make_unique<EnumComponent>(pin, node);
        return std::make_unique<EnumComponent>(&data.mergedEnumInfo(), node);
    case ValueEditorKind::STRING:
        if (choice.boundToPin) return std::make_unique<StringComponent>(pin, node);
        return std::make_unique<StringComponent>(&data.mergedStringInfo(), node);
    case ValueEditorKind::BOOL: return std::make_unique<BoolComponent>(node);
    case ValueEditorKind::ANNOTATION: return std::make_unique<AnnotationComponent>(node);
    case ValueEditorKind::TRANSFORM:
        if (choice.boundToPin) return std::make_unique<TransformComponent>(pin, node);
        return std::make_unique<TransformComponent>(&data.mergedTransformInfo(), node);
    // argument has a meaning that depends on the kind: here it is a flag, where 0 is false and
    // anything else true, and for gradient textures it is a NodeType.
    case ValueEditorKind::IMAGE_RESOLUTION: return std::make_unique<ImageResolutionComponent>(node, choice.argument != 0);
    case ValueEditorKind::SUN_DIRECTION: return std::make_unique<SunDirComponent>(node);
    case ValueEditorKind::GRADIENT_TEXTURE:
        return std::make_unique<GradientTextureComponent>(node, static_cast<NodeType>(choice.argument));
    case ValueEditorKind::FILE:
        if (choice.boundToPin) return std::make_unique<FileComponent>(pin, node);
        // A file is described by string information, so it shares the merged string info with the
        // STRING kind.
        return std::make_unique<FileComponent>(&data.mergedStringInfo(), node);
    case ValueEditorKind::VOLUME: return std::make_unique<VolumeComponent>(node);
    case ValueEditorKind::FLOAT_TEXTURE:
        if (choice.boundToPin) return std::make_unique<FloatTextureComponent>(pin, node);
        // The unbound form has no merged information to pass and gets the node alone.
        return std::make_unique<FloatTextureComponent>(node);
    case ValueEditorKind::RGB_TEXTURE: return std::make_unique<RgbTextureComponent>(node);
    case ValueEditorKind::IMAGE_TEXTURE: return std::make_unique<ImageTextureComponent>(node);
    case ValueEditorKind::MESH: return std::make_unique<MeshComponent>(node);
    case ValueEditorKind::GEOMETRY_GROUP: return std::make_unique<GeometryGroupComponent>(node);
    case ValueEditorKind::GEOMETRY_SCATTER: return std::make_unique<GeometryScatterComponent>(node);
    case ValueEditorKind::NONE:
    // Also catches the kinds handled by createGraphEditorComponent, such as SCRIPT, which need a
    // graph rather than node data.
    default:
        return nullptr;
    }
}

// Covers the kinds that edit a whole graph; a kind meant for a single node's value ends in the
// default and gives null.
std::unique_ptr<juce::Component> createGraphEditorComponent(const ValueEditorChoice& choice, NodeGraph& graph) {
    switch (choice.kind) {
    case ValueEditorKind::SCRIPT: return std::make_unique<ScriptComponent>(&graph);
    case ValueEditorKind::GEOMETRY_ARCHIVE: return std::make_unique<GeometryArchiveComponent>(&graph);
    case ValueEditorKind::NONE:
    default:
        return nullptr;
    }
}

std::unique_ptr<juce::Component> createCompactEditorComponent(const CompactEditorChoice& choice, NsNodeData& data) {
    using K = CompactEditorKind;
    Node* node = data.node();
    NodePin* pin = data.pin();
    // Stays null if the choice does not ask for the pin or if data has no pin, and the merged
    // information is used in both cases.
    const NodePinInfo* pinInfo = choice.fromPin && pin != nullptr ? &pin->info() : nullptr;
    // With pin information present, floatInfo can still be null when the pin carries none; the
    // compact constructors accept that and use their defaults.
    const FloatPinInfo* floatInfo = pinInfo != nullptr ? pinInfo->floatInfo : &data.mergedFloatInfo();
    const IntPinInfo* intInfo = pinInfo != nullptr ? pinInfo->intInfo : &data.mergedIntInfo();
    const juce::String& name = data.label();
    switch (choice.kind) {
    case K::FLOAT:
        return std::make_unique<CompactFloatComponent>(node, name, floatInfo, choice.logarithmic, choice.percent);
    case K::INT_FLOAT:
        // The pointer type picks the constructor: the integer information selects the overload
        // with a default step of 1 instead of 0.001.
        return std::make_unique<CompactFloatComponent>(node, name, intInfo, choice.logarithmic, choice.percent);
    case K::TEXTURE:
        return std::make_unique<CompactFloatComponent>(node, name,
                                                       pinInfo != nullptr ? pinInfo->textureInfo : nullptr);
    case K::MULTI_FLOAT:
        // The pin is passed on for its aspect lock. With nullptr the components are edited
        // independently, even if data does have a pin.
        return std::make_unique<CompactMultiFloatComponent>(node, name, floatInfo, choice.fromPin ? pin : nullptr,
                                                            choice.logarithmic);
    case K::MULTI_INT:
        // Integer vectors share the multi-float editor, which converts their limits, steps and
        // starting values to floating point.
        return std::make_unique<CompactMultiFloatComponent>(node, name, intInfo, choice.fromPin ? pin : nullptr,
                                                            choice.logarithmic);
    // The colour and bool editors take no pin information, as they have no limits or choices to
    // set up.
    case K::FLOAT_RGB: return std::make_unique<CompactFloatRgbComponent>(node, name);
    case K::INT_RGB: return std::make_unique<CompactIntRgbComponent>(node, name);
    case K::BOOL: return std::make_unique<CompactBoolComponent>(node, name);
    case K::ENUM:
        // A null enumInfo is allowed, since the editor then builds its menu from an empty
        // EnumPinInfo.
        return std::make_unique<CompactEnumComponent>(
            node, name, pinInfo != nullptr ? pinInfo->enumInfo : &data.mergedEnumInfo());
    case K::NONE:
    default:
        return nullptr;
    }
}

}  // namespace Veltra
