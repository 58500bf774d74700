// The editor dispatch of the inspector's entries by node type, pin and graph type.
#include "inspector/ValueEditorChoice.h"

#include "inspector/NsNodeData.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {

// Null gives false, so a true result also tells the caller that the pin may be dereferenced. Pins
// of linker nodes are left out.
bool isRegularPin(const NodePin* pin) { return pin != nullptr && !pin->node().isLinker(); }

// Looks first for an editor that works through the pin, then for one that works on the node alone.
// A float node on a regular pin gives {FLOAT, true, 0}, but on a linker's pin {FLOAT, false, 0}. A
// bool node gives {BOOL, false, 0} either way, as the first switch does not list it.
ValueEditorChoice chooseValueEditor(const NodePin* pin, const Node& node) {
    using K = ValueEditorKind;
    if (isRegularPin(pin)) {
        switch (node.type()) {
        case NT_FLOAT: return {K::FLOAT, true, 0};
        case NT_INT: return {K::INT, true, 0};
        case NT_TEX_FLOAT: return {K::FLOAT_TEXTURE, true, 0};
        case NT_ENUM: return {K::ENUM, true, 0};
        case NT_TRANSFORM_VALUE: return {K::TRANSFORM, true, 0};
        case NT_STRING: return {K::STRING, true, 0};
        case NT_FILE:
        case NT_DIRECTORY: return {K::FILE, true, 0};
        // Leaves only this switch; types without a pin editor go on to the one below.
        default: break;
        }
    }
    switch (node.type()) {
    case NT_GEO_MESH: return {K::MESH, false, 0};
    case NT_GEO_GROUP: return {K::GEOMETRY_GROUP, false, 0};
    case NT_GEO_SCATTER: return {K::GEOMETRY_SCATTER, false, 0};
    case NT_FLOAT: return {K::FLOAT, false, 0};
    case NT_INT: return {K::INT, false, 0};
    case NT_BOOL: return {K::BOOL, false, 0};
    case NT_IMAGE_RESOLUTION: return {K::IMAGE_RESOLUTION, false, 1};
    case NT_SUN_DIRECTION: return {K::SUN_DIRECTION, false, 0};
    case NT_TEX_FLOAT: return {K::FLOAT_TEXTURE, false, 0};
    case NT_TEX_RGB: return {K::RGB_TEXTURE, false, 0};
    case NT_TEX_IMAGE:
    case NT_TEX_ALPHAIMAGE:
    case NT_TEX_FLOATIMAGE: return {K::IMAGE_TEXTURE, false, 0};
    // The gradient texture and the volume ramp share one editor kind, so the node type goes along
    // to tell them apart.
    case NT_TEX_GRADIENT: return {K::GRADIENT_TEXTURE, false, NT_TEX_GRADIENT};
    case NT_ENUM: return {K::ENUM, false, 0};
    case NT_TRANSFORM_VALUE: return {K::TRANSFORM, false, 0};
    case NT_ANNOTATION: return {K::ANNOTATION, false, 0};
    case NT_STRING: return {K::STRING, false, 0};
    case NT_FILE:
    case NT_DIRECTORY: return {K::FILE, false, 0};
    case NT_GEO_VOLUME: return {K::VOLUME, false, 0};
    case NT_VOLUME_RAMP: return {K::GRADIENT_TEXTURE, false, NT_VOLUME_RAMP};
    default: return {};
    }
}

// Both script graphs share one kind and are told apart by the graph type passed with it. Other
// graphs get the default choice.
ValueEditorChoice chooseGraphEditor(const NodeGraph& graph) {
    switch (graph.type()) {
    case GT_RENDER_JOB: return {ValueEditorKind::SCRIPT, false, GT_RENDER_JOB};
    case GT_SCRIPTED: return {ValueEditorKind::SCRIPT, false, GT_SCRIPTED};
    case GT_GEOMETRYARCHIVE: return {ValueEditorKind::GEOMETRY_ARCHIVE, false, 0};
    default: return {};
    }
}

CompactEditorChoice chooseCompactEditor(const NsNodeData& data) {
    using K = CompactEditorKind;
    const NodePin* pin = data.pin();
    // The node is dereferenced untested, so the data must have one; the pin may be null.
    const Node& node = *data.node();
    const bool regular = isRegularPin(pin);
    CompactEditorChoice choice;
    choice.fromPin = regular;
    // A regular pin decides both flags itself. Without one the log flag comes from the merged
    // info's default and percent stays off.
    const auto flags = [&](bool mergedLog) {
        choice.logarithmic = regular ? pin->logarithmic() : mergedLog;
        choice.percent = regular && pin->percentage();
    };
    switch (node.type()) {
    case NT_FLOAT: {
        // Only a pin's info can be null here; the merged one is an object held by the data. A null
        // info gives the default choice.
        const FloatPinInfo* info = regular ? pin->info().floatInfo : &data.mergedFloatInfo();
        if (info == nullptr) return {};
        flags(data.mergedFloatInfo().defaultLog);
        // The dimension count is tested before the colour flag, so a one-component colour still
        // gets the plain float editor. Three components give FLOAT_RGB for a colour and
        // MULTI_FLOAT otherwise.
        choice.kind = info->dimCount == 1 ? K::FLOAT : info->isColor ? K::FLOAT_RGB : K::MULTI_FLOAT;
        // These two lines run after flags() to take back what the kind does not use: a colour
        // drops both flags, a multi-value float keeps the log scale.
        if (choice.kind == K::FLOAT_RGB) choice.logarithmic = choice.percent = false;
        if (choice.kind == K::MULTI_FLOAT) choice.percent = false;
        return choice;
    }
    case NT_INT:
    case NT_IMAGE_RESOLUTION: {
        const IntPinInfo* info = regular ? pin->info().intInfo : &data.mergedIntInfo();
        if (info == nullptr) return {};
        flags(data.mergedIntInfo().defaultLog);
        // Overrides what flags() took from the pin: integer editors do not show percent.
        choice.percent = false;
        choice.kind = info->dimCount == 1 ? K::INT_FLOAT : info->isColor ? K::INT_RGB : K::MULTI_INT;
        if (choice.kind == K::INT_RGB) choice.logarithmic = false;
        return choice;
    }
    case NT_BOOL: return {K::BOOL, regular, false, false};
    case NT_TEX_FLOAT: return {K::TEXTURE, regular, false, false};
    case NT_TEX_RGB: return {K::FLOAT_RGB, regular, false, false};
    case NT_ENUM: {
        const EnumPinInfo* info = regular ? pin->info().enumInfo : &data.mergedEnumInfo();
        // An enum without entries has nothing to choose from and gets the default choice.
        if (info == nullptr || info->count == 0) return {};
        return {K::ENUM, regular, false, false};
    }
    default: return {};
    }
}

}  // namespace Veltra
