// The name tables of the older scene documents: their sizes and the lookups at their edges.
#include <gtest/gtest.h>

#include <string>

#include "files/LegacyNames.h"

using namespace Veltra;

namespace {

// Looks up old names, linker numbers and pin positions and compares them with today's node types,
// pin types and pin ids. Each test is a list of inputs and expected results, chosen mostly around
// the ends of the tables. A name or position that the tables lack gives the unknown value instead
// of an error, so callers have to test for it.
TEST(LegacyNamesTest, TablesHoldEveryEntry) {
    EXPECT_EQ(legacyPinTypeNameCount(), 16u);
    EXPECT_EQ(legacyNodeTypeNameCount(), 64u);
    EXPECT_EQ(legacyLinkerNumberCount(), 15u);
}

TEST(LegacyNamesTest, NodeAndPinTypeNames) {
    struct Case {
        const char* name;
        NodeType node;
        NodePinType pin;
    };
    // Node and pin names are separate tables: "float" is in both, "float2" only names a node.
    // Matching is exact, so "Float" and "float " with a trailing blank are unknown.
    // Post-processing is spelled with a hyphen as a node and without one as a pin.
    const Case cases[] = {
        {"float2", NT_FLOAT, PT_UNKNOWN},        {"Float", NT_UNKNOWN, PT_UNKNOWN},
        {"float", NT_FLOAT, PT_FLOAT},           {"camera", NT_IMAGER_CAMERA, PT_CAMERA},
        {"thinlens", NT_CAM_THINLENS, PT_UNKNOWN}, {"RGBspectrum", NT_TEX_RGB, PT_UNKNOWN},
        {"turbulence", NT_TEX_TURBULENCE, PT_UNKNOWN}, {"list int", NT_ENUM, PT_UNKNOWN},
        {"camera response", NT_ENUM, PT_UNKNOWN}, {"rendertarget", NT_RENDERTARGET, PT_RENDERTARGET},
        {"postprocessing", NT_UNKNOWN, PT_POSTPROCESSING}, {"post-processing", NT_POSTPROCESSING, PT_UNKNOWN},
        {"transform2d", NT_TRANSFORM_3D, PT_UNKNOWN}, {"", NT_UNKNOWN, PT_UNKNOWN},
        {"float ", NT_UNKNOWN, PT_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(legacyNodeTypeFromName(c.name), c.node) << c.name;
        EXPECT_EQ(legacyPinTypeFromName(c.name), c.pin) << c.name;
    }
}

TEST(LegacyNamesTest, LinkerNumbers) {
    // Numbers below 20000 pass through as pin type values, even 19999, which has no name. From
    // 20000 on the table decides: 20014 is its last entry in that range and 20015 is unknown.
    const std::pair<uint32_t, NodePinType> cases[] = {
        {0, PT_UNKNOWN},       {17, PT_OBJECTLAYER}, {19999, static_cast<NodePinType>(19999)},
        {20000, PT_TEXTURE},   {30001, PT_TEXTURE},  {20001, PT_FLOAT},
        {30011, PT_UNKNOWN},   {30000, PT_UNKNOWN},  {30012, PT_UNKNOWN},
        {30013, PT_UNKNOWN},   {20015, PT_UNKNOWN},  {20014, PT_POSTPROCESSING},
        {30018, PT_POSTPROCESSING}, {30003, PT_GEOMETRY},
    };
    for (const auto& [number, type] : cases) EXPECT_EQ(pinTypeFromLegacyLinkerType(number), type) << number;
}

TEST(LegacyNamesTest, PinOrderAndDynamicPins) {
    struct Case {
        NodeType node;
        uint32_t index;
        PinId pin;
        NodePinType dynamic;
    };
    // The two answers are independent. Position 3 of the gradient is a known static pin and also
    // has a dynamic type, while positions 5 and 6 have only a dynamic one, texture and then float.
    // The camera ends at 16, so 17 is unknown, as is a node type outside the table.
    const Case cases[] = {
        {NT_MED_ABSORPTION, 0, P_UNKNOWN, PT_UNKNOWN}, {NT_MED_ABSORPTION, 1, P_ABSORPTION, PT_UNKNOWN},
        {NT_CAM_THINLENS, 13, P_ORTHOGRAPHIC, PT_UNKNOWN}, {NT_CAM_THINLENS, 16, P_DISTORTION, PT_UNKNOWN},
        {NT_CAM_THINLENS, 17, P_UNKNOWN, PT_UNKNOWN},  {NT_TEX_GRADIENT, 3, P_MAX, PT_TEXTURE},
        {NT_TEX_GRADIENT, 5, P_UNKNOWN, PT_TEXTURE},   {NT_TEX_GRADIENT, 6, P_UNKNOWN, PT_FLOAT},
        {NT_GEO_GROUP, 0, P_UNKNOWN, PT_GEOMETRY},     {NT_GEO_MESH, 4, P_UNKNOWN, PT_MATERIAL},
        {NT_MAT_MAP, 0, P_GEOMETRY, PT_MATERIAL},      {NT_FLOAT, 0, P_UNKNOWN, PT_UNKNOWN},
        {NT_TEX_DIRT, 3, P_INVERT_NORMAL, PT_UNKNOWN}, {NT_MAT_GLOSSY, 9, P_INDEX, PT_UNKNOWN},
        {static_cast<NodeType>(64), 0, P_UNKNOWN, PT_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(legacyPinIdAt(c.node, c.index), c.pin) << c.node << " " << c.index;
        EXPECT_EQ(legacyDynamicPinType(c.node, c.index), c.dynamic) << c.node << " " << c.index;
    }
}

}  // namespace
