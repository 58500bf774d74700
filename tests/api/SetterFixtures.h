// A node type with one attribute of every type, scalar and array, for the setter and observation tests,
// and the keys by which the plug-in names those attributes.
#pragma once

#include <string>

#include "ApiFixtures.h"
#include "PluginTables.h"
#include "nodes/TypeRegistry.h"

namespace Veltra::apitest {

// The ids only name the slots; zero defaults.
inline const AttributeInfo kAllTypesAttributes[] = {
    {A_INHERIT, AT_BOOL, false, "bool", 0, kEndVersionNever},
    {A_CLAY_MODE, AT_INT, false, "int", 0, kEndVersionNever},
    {A_CAM_MOVE_MOD_KEY, AT_INT2, false, "int2", 0, kEndVersionNever},
    {A_CAM_ORBIT_MOD_KEY, AT_INT3, false, "int3", 0, kEndVersionNever},
    {A_CAM_DOLLY_MOD_KEY, AT_INT4, false, "int4", 0, kEndVersionNever},
    {A_ASPECT_RATIO, AT_FLOAT, false, "float", 0, kEndVersionNever},
    {A_CAM_MOD_KEY_MULTIPLIER, AT_FLOAT2, false, "float2", 0, kEndVersionNever},
    {A_COLOR, AT_FLOAT3, false, "float3", 0, kEndVersionNever},
    {A_BUFFER, AT_FLOAT4, false, "float4", 0, kEndVersionNever},
    {A_TRANSFORM, AT_MATRIX, false, "matrix", 0, kEndVersionNever},
    {A_TEXT, AT_STRING, false, "text", 0, kEndVersionNever},
    {A_FILENAME, AT_FILENAME, false, "file name", 0, kEndVersionNever},
    {A_EXECUTE, AT_BYTE, false, "byte", 0, kEndVersionNever},
    {A_CAN_WRAP_X, AT_BOOL, true, "bool array", 0, kEndVersionNever},
    {A_HAIR_MATERIAL_INDICES, AT_INT, true, "int array", 0, kEndVersionNever},
    {A_HAIR_OBJECT_INDICES, AT_INT2, true, "int2 array", 0, kEndVersionNever},
    {A_CAM_MOVE_MOUSE_BUTTON, AT_INT3, true, "int3 array", 0, kEndVersionNever},
    {A_CAM_ORBIT_MOUSE_BUTTON, AT_INT4, true, "int4 array", 0, kEndVersionNever},
    {A_HAIR_THICKNESS, AT_FLOAT, true, "float array", 0, kEndVersionNever},
    {A_HAIR_UVS, AT_FLOAT2, true, "float2 array", 0, kEndVersionNever},
    {A_HAIR_VERTICES, AT_FLOAT3, true, "float3 array", 0, kEndVersionNever},
    {A_HAIR_VERTEX_SPEED, AT_FLOAT4, true, "float4 array", 0, kEndVersionNever},
    {A_CAM_DOLLY_MOUSE_BUTTON, AT_MATRIX, true, "matrix array", 0, kEndVersionNever},
    {A_MATERIAL_NAMES, AT_STRING, true, "text array", 0, kEndVersionNever},
    {A_LAST_IMAGE_DIRECTORY, AT_FILENAME, true, "file name array", 0, kEndVersionNever},
    {A_BACKGROUND_IMAGE_PATH, AT_BYTE, true, "byte array", 0, kEndVersionNever},
};
inline const NodeInfo kAllTypesInfo(NT_TEX_NOISE, PT_TEXTURE, "|Fixtures|All types", "All types", 1, 0,
                                    fixtures::make<fixtures::ValueNode>, nullptr, 0, kAllTypesAttributes,
                                    sizeof kAllTypesAttributes / sizeof kAllTypesAttributes[0]);

// A scene with one node of every attribute type; the plug-in's observers are stopped after each test.
class AllTypesTest : public ApiSceneTest {
protected:
    const SetterCalls& set = setters();
    const ObservationCalls& watch = observation();
    Node* item = node(NT_TEX_NOISE, "all");

    AllTypesTest() { watch.reset(); }
    ~AllTypesTest() override {
        watch.stopObservingAll();
        watch.stopObservingTime();
        watch.reset();
    }

    Attribute& attr(AttributeId id) { return item->attributes().attribute(id); }
    int passes() { return fixtures::value(item).passes; }
    // Clears the changed and dirty flags and the evaluation count, as after an evaluation.
    void settle() {
        item->attributes().markDirty(true);  // so that every changed flag is cleared
        item->attributes().clearChangedFlags();
        fixtures::value(item).passes = 0;
    }

    static AttributeKey byId(AttributeId id) { return {AttributeKey::ById, id, nullptr, 0}; }
    static AttributeKey byName(const char* name) { return {AttributeKey::ByName, A_UNKNOWN, name, 0}; }
    static AttributeKey byIndex(uint32_t index) { return {AttributeKey::ByIndex, A_UNKNOWN, nullptr, index}; }
    // The attribute id as each key form names it on the fixture node.
    AttributeKey key(AttributeKey::Kind kind, AttributeId id) {
        switch (kind) {
            case AttributeKey::ByName: return byName(TypeRegistry::instance().attributeName(id));
            case AttributeKey::ByIndex: return byIndex(*item->attributes().infoSet().positionOf(id));
            default: return byId(id);
        }
    }
    static const char* kindName(AttributeKey::Kind kind) {
        return kind == AttributeKey::ById ? "by id" : kind == AttributeKey::ByName ? "by name" : "by index";
    }
};

inline constexpr AttributeKey::Kind kKeyKinds[] = {AttributeKey::ById, AttributeKey::ByName, AttributeKey::ByIndex};

}  // namespace Veltra::apitest
