// Fixture value nodes, a consumer with one pin of every value type, and the transform node types.
#pragma once

#include "NodeFixtures.h"

namespace Veltra::fixtures {

inline const AttributeInfo kFloatValueAttributes[] = {{A_VALUE, "Grey", 0.0f, 0, kEndVersionNever}};
inline const AttributeInfo kIntValueAttributes[] = {{A_VALUE, "Choice", 0, 0, kEndVersionNever}};
inline const AttributeInfo kBoolValueAttributes[] = {{A_VALUE, "Flag", false, 0, kEndVersionNever}};
inline const AttributeInfo kStringValueAttributes[] = {{A_VALUE, "Text", "", 0, kEndVersionNever}};

inline const NodeInfo kColourTextureInfo(NT_TEX_RGB, PT_TEXTURE, "|Fixtures|Colour", "Colour", 1, 0,
                                         make<ValueNode>, nullptr, 0, kValueAttributes, 1);
inline const NodeInfo kGreyTextureInfo(NT_TEX_GAUSSIANSPECTRUM, PT_TEXTURE, "|Fixtures|Grey", "Grey", 1, 0,
                                       make<ValueNode>, nullptr, 0, kFloatValueAttributes, 1);
inline const NodeInfo kEnumValueInfo(NT_SPLIT_PANE, PT_ENUM, "|Fixtures|Enum value", "Enum value", 1, 0,
                                     make<ValueNode>, nullptr, 0, kIntValueAttributes, 1);
inline const NodeInfo kBoolValueInfo(NT_BOOL, PT_BOOL, "|Fixtures|Bool", "Bool", 1, 0, make<ValueNode>, nullptr,
                                     0, kBoolValueAttributes, 1);
inline const NodeInfo kStringValueInfo(NT_SCRIPT_INPUT, PT_STRING, "|Fixtures|Text", "Text", 1, 0,
                                       make<ValueNode>, nullptr, 0, kStringValueAttributes, 1);

inline const EnumPinValue kChoices[] = {{0, "A"}, {2, "B"}, {5, "C"}};
inline const EnumPinValue kRotationOrders[] = {{0, "XYZ"}, {1, "XZY"}, {2, "YXZ"},
                                               {3, "YZX"}, {4, "ZXY"}, {5, "ZYX"}};

// Pins own their default inputs (not the texture pin: the float texture type belongs to another test): P_AMOUNT [0, 1] float, P_DIFFUSE [0, 1] texture, P_TYPE-like enum with
// 0, 2, 5, P_FILENAME text with a default, P_ENABLED bool, P_SEED int [-5, 5], P_TRANSFORM 3D, P_PROJECTION 2D.
inline const NodePinInfo kConsumerPins[] = {
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0.5f, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_DIFFUSE, "Diffuse", "", "", TexturePinInfo(true, 0.5f), false},
    {P_BUMP, "Choice", "", "", EnumPinInfo(kChoices, 3, 2), NT_SPLIT_PANE},
    {P_OPACITY, "Text", "", "", StringPinInfo("default", 0), NT_SCRIPT_INPUT},
    {P_ENABLED, "Enabled", "", "", BoolPinInfo(true), NT_BOOL},
    {P_ROUGHNESS, "Count", "", "", IntPinInfo::initInt(1, -5, 5, 0, -5, 5), NT_INT},
    {P_TRANSFORM, "Transform", "", "", TransformPinInfo(3), NT_TRANSFORM_3D},
    {P_PROJECTION, "Flat transform", "", "", TransformPinInfo(2), NT_TRANSFORM_2D},
    {P_SPECULAR, "Colour", "", "", FloatPinInfo::initFloat3(0, 0, 0, 0, -10, 10, -10, 10), NT_FLOAT},
};
inline const NodeInfo kConsumerInfo(NT_MAT_GLOSSY, PT_FLOAT, "|Fixtures|Consumer", "Consumer", 1, 0,
                                    make<ValueNode>, kConsumerPins, 9, nullptr, 0);

inline const NodePinInfo kTransform3dPins[] = {
    {P_ROTATION, "Rotation", "", "", FloatPinInfo::initFloat3(0, 0, 0, 0, -1000, 1000, -360, 360), NT_FLOAT},
    {P_SCALE, "Scale", "", "", FloatPinInfo::initFloat3(0, 1, 1, 1, -1000, 1000, 0, 10), NT_FLOAT},
    {P_TRANSLATION, "Translation", "", "", FloatPinInfo::initFloat3(0, 0, 0, 0, -1000, 1000, -10, 10),
     NT_FLOAT},
    {P_ROTATION_ORDER, "Order", "", "", EnumPinInfo(kRotationOrders, 6, 0), NT_SPLIT_PANE},
};
inline const NodePinInfo kTransform2dPins[] = {
    {P_ROTATION, "Rotation", "", "", FloatPinInfo::initFloat(0, 0, -1000, 1000, -360, 360, 1), NT_FLOAT},
    {P_SCALE, "Scale", "", "", FloatPinInfo::initFloat2(0, 1, 1, -1000, 1000, 0, 10), NT_FLOAT},
    {P_TRANSLATION, "Translation", "", "", FloatPinInfo::initFloat2(0, 0, 0, -1000, 1000, -10, 10), NT_FLOAT},
};
inline const AttributeInfo kTransformValueAttributes[] = {
    {A_TRANSFORM, AT_MATRIX, false, "Matrix", 0, kEndVersionNever},
    {A_ROTATION, "Rotation", Vec3<float>{0, 0, 0}, 0, kEndVersionNever},
    {A_SCALE, "Scale", Vec3<float>{1, 1, 1}, 0, kEndVersionNever},
    {A_TRANSLATION, "Translation", Vec3<float>{0, 0, 0}, 0, kEndVersionNever},
};

inline const NodeInfo kTransform3dInfo(NT_TRANSFORM_3D, PT_TRANSFORM, "|Fixtures|Transform", "Transform", 1, 0,
                                       make<ValueNode>, kTransform3dPins, 4, nullptr, 0);
inline const NodeInfo kTransformScaleInfo(NT_TRANSFORM_SCALE, PT_TRANSFORM, "|Fixtures|Scale", "Scale", 1, 0,
                                          make<ValueNode>, kTransform3dPins + 1, 1, nullptr, 0);
inline const NodeInfo kTransformRotationInfo(NT_TRANSFORM_ROTATION, PT_TRANSFORM, "|Fixtures|Rotation",
                                             "Rotation", 1, 0, make<ValueNode>, kTransform3dPins, 1, nullptr, 0);
inline const NodeInfo kTransform2dInfo(NT_TRANSFORM_2D, PT_TRANSFORM, "|Fixtures|Flat", "Flat", 1, 0,
                                       make<ValueNode>, kTransform2dPins, 3, nullptr, 0);
inline const NodeInfo kTransformValueInfo(NT_TRANSFORM_VALUE, PT_TRANSFORM, "|Fixtures|Matrix", "Matrix", 1, 0,
                                          make<ValueNode>, nullptr, 0, kTransformValueAttributes, 4);

// Every element of the 3 x 4 matrices within 1e-5.
inline void expectNear(const Matrix<float>& actual, const Matrix<float>& expected) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-5) << i << "," << j;
}

}  // namespace Veltra::fixtures
