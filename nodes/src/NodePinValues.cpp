// Typed reads and writes of the value behind a pin, and the transform pin's matrix.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/TransformMath.h"
#include "nodes/ModelServiceSlots.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/PinInfoTable.h"
#include "nodes/UndoHistory.h"
#include "PinLookup.h"

namespace Veltra {

namespace {

using pinlookup::kDegreesToRadians;
constexpr float kRadiansToDegrees = 57.295776f;

template <typename T>
T clampTo(T v, T minValue, T maxValue) {
    return v < minValue ? minValue : std::min(v, maxValue);
}

float luminance(Vec3<float> c) { return 0.3086f * c.x + 0.6094f * c.y + 0.082f * c.z; }

// A_VALUE of the node, or null without a report.
Attribute* findValue(Node* node) {
    if (node == nullptr) return nullptr;
    auto position = node->attributes().infoSet().positionOf(A_VALUE);
    return position ? &node->attributes().attributeIx(*position) : nullptr;
}

// A_VALUE of the node, reported when missing (then the null attribute).
Attribute& reportedValue(Node& node) { return node.attributes().attribute(A_VALUE); }

void recordOldValue(Node& node, AttributeId id, bool recordUndo) {
    if (!recordUndo) return;
    UndoHistory* history = ModelServiceSlots::undoHistory();
    if (history != nullptr && history->recordingMode() == UNDO_MODE_RECORDING)
        history->recordAttributeChange(&node, id);
}

// Marks the write and evaluates by level.
void finishWrite(Node& node, const Attribute& attribute, int level) {
    node.attributes().markDirty(attribute.changed());
    if (level != 0) node.evaluate(level == 4, true);
}

void evaluateByLevel(Node& node, int level) {
    if (level != 0) node.evaluate(level == 4, true);
}

// The pin of the node, or null without a report.
using pinlookup::findPin;
using pinlookup::reportedPin;

Matrix<float> matrix2d(float degrees, Vec2<float> scale, Vec2<float> translation) {
    const double r = static_cast<double>(degrees * kDegreesToRadians);
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    return {{{c * scale.x, -s * scale.y, 0, translation.x},
             {s * scale.x, c * scale.y, 0, translation.y},
             {0, 0, 1, 0}}};
}

// Writes the A_VALUE attribute of the pin's input node v through write, records the old value for undo and
// evaluates by level. A node without A_VALUE is reported and only evaluated (texture pins skip it quietly).
template <typename Write>
void writeValue(Node* v, int level, bool recordUndo, Write&& write, bool quietWhenMissing = false) {
    if (v == nullptr) return;
    Attribute* a = findValue(v);
    if (a == nullptr) {
        if (quietWhenMissing) return;
        reportedValue(*v);
        evaluateByLevel(*v, level);
        return;
    }
    recordOldValue(*v, A_VALUE, recordUndo);
    write(*a);
    finishWrite(*v, *a, level);
}

// Logs the refused write of a value of the named type; true when refused.
bool refuseWrite(bool allowed, const char* typeName, const NodePin* pin) {
    if (allowed) return false;
    logError("Can't write %s to %s", typeName, describePin(pin).c_str());
    return true;
}

int32_t snapEnum(const EnumPinInfo& info, int32_t value) {
    if (info.count == 0 || info.values == nullptr) return info.defaultValue;
    bool haveAbove = false;
    int32_t above = 0;
    int32_t largest = info.values[0].value;
    for (uint32_t i = 0; i < info.count; ++i) {
        const int32_t v = info.values[i].value;
        largest = std::max(largest, v);
        if (v >= value && (!haveAbove || v < above)) {
            above = v;
            haveAbove = true;
        }
    }
    return haveAbove ? above : largest;
}

}  // namespace

// ---- reads ----

bool NodePin::getBool() const {
    if (type() != PT_BOOL) {
        logError("Can't read bool from %s", describePin(this).c_str());
        return false;
    }
    Node* v = inputNode();
    if (v == nullptr) return info_->boolInfo->defaultValue;
    return reportedValue(*v).getBool();
}

float NodePin::getFloat() const {
    if (type() == PT_TEXTURE) {
        const TexturePinInfo& t = *info_->textureInfo;
        const Attribute* a = findValue(inputNode());
        if (a == nullptr) return t.defaultValue[0];
        if (a->info().type == AT_FLOAT3) {
            const Vec3<float> c = a->getFloat3();
            return luminance({clampTo(c.x, t.minValue, t.maxValue), clampTo(c.y, t.minValue, t.maxValue),
                              clampTo(c.z, t.minValue, t.maxValue)});
        }
        return clampTo(a->getFloat(), t.minValue, t.maxValue);
    }
    if (type() != PT_FLOAT) {
        logError("Can't read float from %s", describePin(this).c_str());
        return 0;
    }
    const FloatPinInfo& f = *info_->floatInfo;
    Node* v = inputNode();
    if (v == nullptr) return f.defaultValue[0];
    return clampTo(reportedValue(*v).getFloat(), f.components[0].minValue, f.components[0].maxValue);
}

Vec2<float> NodePin::getFloat2() const {
    if (type() == PT_TEXTURE) {
        const TexturePinInfo& t = *info_->textureInfo;
        const Attribute* a = findValue(inputNode());
        if (a == nullptr) return {t.defaultValue[0], t.defaultValue[1]};
        const Vec2<float> c = a->getFloat2();
        return {clampTo(c.x, t.minValue, t.maxValue), clampTo(c.y, t.minValue, t.maxValue)};
    }
    if (type() != PT_FLOAT) {
        logError("Can't read float_2 from %s", describePin(this).c_str());
        return {0, 0};
    }
    const FloatPinInfo& f = *info_->floatInfo;
    Node* v = inputNode();
    if (v == nullptr) return {f.defaultValue[0], f.defaultValue[1]};
    const Vec2<float> c = reportedValue(*v).getFloat2();
    return {clampTo(c.x, f.components[0].minValue, f.components[0].maxValue),
            clampTo(c.y, f.components[1].minValue, f.components[1].maxValue)};
}

Vec3<float> NodePin::getFloat3() const {
    if (type() == PT_TEXTURE) {
        const TexturePinInfo& t = *info_->textureInfo;
        const Attribute* a = findValue(inputNode());
        if (a == nullptr) return {t.defaultValue[0], t.defaultValue[1], t.defaultValue[2]};
        if (a->info().type == AT_FLOAT) {
            const float g = clampTo(a->getFloat(), t.minValue, t.maxValue);
            return {g, g, g};
        }
        const Vec3<float> c = a->getFloat3();
        return {clampTo(c.x, t.minValue, t.maxValue), clampTo(c.y, t.minValue, t.maxValue),
                clampTo(c.z, t.minValue, t.maxValue)};
    }
    if (type() != PT_FLOAT) {
        logError("can't read float_3 from %s", describePin(this).c_str());
        return {0, 0, 0};
    }
    const FloatPinInfo& f = *info_->floatInfo;
    Node* v = inputNode();
    if (v == nullptr) return {f.defaultValue[0], f.defaultValue[1], f.defaultValue[2]};
    const Vec3<float> c = reportedValue(*v).getFloat3();
    return {clampTo(c.x, f.components[0].minValue, f.components[0].maxValue),
            clampTo(c.y, f.components[1].minValue, f.components[1].maxValue),
            clampTo(c.z, f.components[2].minValue, f.components[2].maxValue)};
}

int32_t NodePin::getInt() const {
    Node* v = nullptr;
    switch (type()) {
        case PT_BOOL:
            v = inputNode();
            if (v == nullptr) return info_->boolInfo->defaultValue ? 1 : 0;
            return reportedValue(*v).getBool() ? 1 : 0;
        case PT_INT: {
            const IntPinInfo& i = *info_->intInfo;
            v = inputNode();
            if (v == nullptr) return i.defaultValue[0];
            return clampTo(reportedValue(*v).getInt(), i.components[0].minValue, i.components[0].maxValue);
        }
        case PT_ENUM:
            v = inputNode();
            if (v == nullptr) return info_->enumInfo->defaultValue;
            return snapEnum(*info_->enumInfo, reportedValue(*v).getInt());
        default:
            logError("can't read int/enum from %s", describePin(this).c_str());
            return 0;
    }
}

Vec2<int> NodePin::getInt2() const {
    if (type() != PT_INT) {
        logError("Can't read int32_2 from %s", describePin(this).c_str());
        return {0, 0};
    }
    const IntPinInfo& i = *info_->intInfo;
    Node* v = inputNode();
    if (v == nullptr) return {i.defaultValue[0], i.defaultValue[1]};
    const Vec2<int> c = reportedValue(*v).getInt2();
    return {clampTo(c.x, i.components[0].minValue, i.components[0].maxValue),
            clampTo(c.y, i.components[1].minValue, i.components[1].maxValue)};
}

Vec3<int> NodePin::getInt3() const {
    if (type() != PT_INT) {
        logError("Can't read int32_3 from %s", describePin(this).c_str());
        return {0, 0, 0};
    }
    const IntPinInfo& i = *info_->intInfo;
    Node* v = inputNode();
    if (v == nullptr) return {i.defaultValue[0], i.defaultValue[1], i.defaultValue[2]};
    const Vec3<int> c = reportedValue(*v).getInt3();
    return {clampTo(c.x, i.components[0].minValue, i.components[0].maxValue),
            clampTo(c.y, i.components[1].minValue, i.components[1].maxValue),
            clampTo(c.z, i.components[2].minValue, i.components[2].maxValue)};
}

Matrix<float> NodePin::getMatrix() const {
    if (type() != PT_TRANSFORM) {
        logError("Can't read matrix from %s", describePin(this).c_str());
        return Matrix<float>::identity();
    }
    Node* v = inputNode();
    if (v == nullptr) return Matrix<float>::identity();
    const NodeType t = v->type();
    if (t == NT_TRANSFORM_2D) {
        return matrix2d(reportedPin(*v, P_ROTATION).getFloat(), reportedPin(*v, P_SCALE).getFloat2(),
                        reportedPin(*v, P_TRANSLATION).getFloat2());
    }
    if (info_->transformInfo->dimCount != 2) {
        auto position = v->attributes().infoSet().positionOf(A_TRANSFORM);
        if (position) return v->attributes().attributeIx(*position).getMatrix();
        const NodePin* rotationPin = findPin(*v, P_ROTATION);
        const NodePin* scalePin = findPin(*v, P_SCALE);
        const NodePin* translationPin = findPin(*v, P_TRANSLATION);
        const NodePin* orderPin = findPin(*v, P_ROTATION_ORDER);
        const Vec3<float> rotation = rotationPin != nullptr ? rotationPin->getFloat3() : Vec3<float>{0, 0, 0};
        const Vec3<float> scale = scalePin != nullptr ? scalePin->getFloat3() : Vec3<float>{1, 1, 1};
        const Vec3<float> translation =
            translationPin != nullptr ? translationPin->getFloat3() : Vec3<float>{0, 0, 0};
        const int order = orderPin != nullptr ? orderPin->getInt() : 0;
        Matrix<float> r;
        rotationMatrix(r, order, rotation.x * kDegreesToRadians, rotation.y * kDegreesToRadians,
                       rotation.z * kDegreesToRadians);
        const float s[3] = {scale.x, scale.y, scale.z};
        const float tr[3] = {translation.x, translation.y, translation.z};
        Matrix<float> result;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) result.m[i][j] = r.m[i][j] * s[j];
            result.m[i][3] = r.m[i][3] + tr[i];
        }
        return result;
    }
    if (t == NT_TRANSFORM_VALUE) {
        const AttributeSet& a = v->attributes();
        return matrix2d(a.attribute(A_ROTATION).getFloat3().z, a.attribute(A_SCALE).getFloat2(),
                        a.attribute(A_TRANSLATION).getFloat2());
    }
    const NodePin* rotationPin = findPin(*v, P_ROTATION);
    const NodePin* scalePin = findPin(*v, P_SCALE);
    const NodePin* translationPin = findPin(*v, P_TRANSLATION);
    return matrix2d(rotationPin != nullptr ? rotationPin->getFloat3().z : 0.0f,
                    scalePin != nullptr ? scalePin->getFloat2() : Vec2<float>{1, 1},
                    translationPin != nullptr ? translationPin->getFloat2() : Vec2<float>{0, 0});
}

const char* NodePin::getString() const {
    if (type() != PT_STRING) {
        logError("Can't read string from %s", describePin(this).c_str());
        return "";
    }
    Node* v = inputNode();
    if (v == nullptr) return "";
    const char* text = reportedValue(*v).getString();
    return text != nullptr ? text : "";
}

std::string NodePin::getStdString() const {
    if (type() != PT_STRING) {
        logError("Can't read string from %s", describePin(this).c_str());
        return {};
    }
    Node* v = inputNode();
    if (v == nullptr) return {};
    const char* text = nullptr;
    uint64_t length = 0;
    reportedValue(*v).getString(text, length);
    if (text == nullptr) return {};
    // The stored length may count the terminating zero.
    return std::string(text, strnlen(text, static_cast<size_t>(length)));
}

FileName NodePin::getFileName() const {
    if (type() != PT_STRING) {
        logError("Can't read string from %s", describePin(this).c_str());
        return {};
    }
    return FileName(getStdString());
}

juce::String NodePin::getJuceString() const {
    if (type() != PT_STRING) {
        logError("Can't read string from %s", describePin(this).c_str());
        return {};
    }
    const std::string text = getStdString();
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

bool NodePin::isDefaultValue() const {
    switch (type()) {
        case PT_BOOL:
            return getBool() == info_->boolInfo->defaultValue;
        case PT_FLOAT: {
            const float* d = info_->floatInfo->defaultValue;
            switch (info_->floatInfo->dimCount) {
                case 1:
                    return getFloat() == d[0];
                case 2:
                    return getFloat2() == Vec2<float>{d[0], d[1]};
                case 3:
                    return getFloat3() == Vec3<float>{d[0], d[1], d[2]};
                default:
                    return false;
            }
        }
        case PT_INT: {
            const int32_t* d = info_->intInfo->defaultValue;
            switch (info_->intInfo->dimCount) {
                case 1:
                    return getInt() == d[0];
                case 2:
                    return getInt2() == Vec2<int>{d[0], d[1]};
                case 3:
                    return getInt3() == Vec3<int>{d[0], d[1], d[2]};
                default:
                    return false;
            }
        }
        case PT_TEXTURE: {
            const float* d = info_->textureInfo->defaultValue;
            return getFloat3() == Vec3<float>{d[0], d[1], d[2]};
        }
        case PT_ENUM:
            return getInt() == info_->enumInfo->defaultValue;
        case PT_STRING:
            return getStdString() == info_->stringInfo->defaultValue;
        default:
            return false;
    }
}

// ---- writes ----

void NodePin::setBool(bool value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_BOOL, "bool", this)) return;
    writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setBool(value); });
}

void NodePin::setFloat(float value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_FLOAT || type() == PT_TEXTURE, "float", this)) return;
    if (type() == PT_TEXTURE) {
        const TexturePinInfo& t = *info_->textureInfo;
        const float g = clampTo(value, t.minValue, t.maxValue);
        writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setFloat3({g, g, g}); }, true);
        return;
    }
    const FloatPinComponent& c = info_->floatInfo->components[0];
    writeValue(inputNode(), level, recordUndo,
               [&](Attribute& a) { a.setFloat(clampTo(value, c.minValue, c.maxValue)); });
}

void NodePin::setFloat2(Vec2<float> value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_FLOAT || type() == PT_TEXTURE, "float_2", this)) return;
    if (type() == PT_TEXTURE) {
        const TexturePinInfo& t = *info_->textureInfo;
        const Vec3<float> clamped{clampTo(value.x, t.minValue, t.maxValue), clampTo(value.y, t.minValue, t.maxValue), 0};
        writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setFloat3(clamped); }, true);
        return;
    }
    const FloatPinComponent* c = info_->floatInfo->components;
    const Vec2<float> clamped{clampTo(value.x, c[0].minValue, c[0].maxValue), clampTo(value.y, c[1].minValue, c[1].maxValue)};
    writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setFloat2(clamped); });
}

void NodePin::setFloat3(Vec3<float> value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_FLOAT || type() == PT_TEXTURE, "float_3", this)) return;
    Vec3<float> clamped;
    if (type() == PT_TEXTURE) {
        const TexturePinInfo& t = *info_->textureInfo;
        clamped = {clampTo(value.x, t.minValue, t.maxValue), clampTo(value.y, t.minValue, t.maxValue),
                   clampTo(value.z, t.minValue, t.maxValue)};
    } else {
        const FloatPinComponent* c = info_->floatInfo->components;
        clamped = {clampTo(value.x, c[0].minValue, c[0].maxValue), clampTo(value.y, c[1].minValue, c[1].maxValue),
                   clampTo(value.z, c[2].minValue, c[2].maxValue)};
    }
    const bool luminanceOnly = type() == PT_TEXTURE;
    writeValue(inputNode(), level, recordUndo, [&](Attribute& a) {
        if (luminanceOnly && a.info().type == AT_FLOAT)
            a.setFloat(luminance(clamped));
        else
            a.setFloat3(clamped);
    });
}

void NodePin::setInt(int32_t value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_INT || type() == PT_ENUM, "int", this)) return;
    const int32_t written = type() == PT_ENUM ? snapEnum(*info_->enumInfo, value)
                                              : clampTo(value, info_->intInfo->components[0].minValue,
                                                        info_->intInfo->components[0].maxValue);
    writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setInt(written); });
}

void NodePin::setInt2(Vec2<int> value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_INT, "int32_2", this)) return;
    const IntPinComponent* c = info_->intInfo->components;
    const Vec2<int> clamped{clampTo(value.x, c[0].minValue, c[0].maxValue), clampTo(value.y, c[1].minValue, c[1].maxValue)};
    writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setInt2(clamped); });
}

void NodePin::setInt3(Vec3<int> value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_INT, "int32_3", this)) return;
    const IntPinComponent* c = info_->intInfo->components;
    const Vec3<int> clamped{clampTo(value.x, c[0].minValue, c[0].maxValue), clampTo(value.y, c[1].minValue, c[1].maxValue),
                            clampTo(value.z, c[2].minValue, c[2].maxValue)};
    writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setInt3(clamped); });
}

void NodePin::setMatrix(const Matrix<float>& value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_TRANSFORM, "matrix", this)) return;
    Node* v = inputNode();
    if (v == nullptr) return;
    Vec3<float> rotation{0, 0, 0};
    Vec3<float> scale{1, 1, 1};
    Vec3<float> translation{0, 0, 0};
    auto degrees = [](Vec3<float> r) {
        return Vec3<float>{r.x * kRadiansToDegrees, r.y * kRadiansToDegrees, r.z * kRadiansToDegrees};
    };
    switch (v->type()) {
        case NT_TRANSFORM_3D: {
            const int order = reportedPin(*v, P_ROTATION_ORDER).getInt();
            decomposeMatrix(value, order, rotation, scale, translation);
            reportedPin(*v, P_ROTATION).setFloat3(degrees(rotation), 0, recordUndo);
            reportedPin(*v, P_SCALE).setFloat3(scale, 0, recordUndo);
            reportedPin(*v, P_TRANSLATION).setFloat3(translation, level, recordUndo);
            break;
        }
        case NT_TRANSFORM_SCALE:
            decomposeMatrix(value, 0, rotation, scale, translation);
            reportedPin(*v, P_SCALE).setFloat3(scale, level, recordUndo);
            break;
        case NT_TRANSFORM_ROTATION: {
            const int order = reportedPin(*v, P_ROTATION_ORDER).getInt();
            decomposeMatrix(value, order, rotation, scale, translation);
            reportedPin(*v, P_ROTATION).setFloat3(degrees(rotation), level, recordUndo);
            break;
        }
        case NT_TRANSFORM_2D:
            decomposeMatrix(value, 0, rotation, scale, translation);
            reportedPin(*v, P_ROTATION).setFloat(rotation.z * kRadiansToDegrees, 0, recordUndo);
            reportedPin(*v, P_SCALE).setFloat3(scale, 0, recordUndo);
            reportedPin(*v, P_TRANSLATION).setFloat3(translation, level, recordUndo);
            break;
        case NT_TRANSFORM_VALUE: {
            Attribute& a = v->attributes().attribute(A_TRANSFORM);
            recordOldValue(*v, A_TRANSFORM, recordUndo);
            a.setMatrix(value);
            finishWrite(*v, a, level);
            break;
        }
        default:
            break;
    }
}

void NodePin::setString(const char* value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_STRING, "const char*", this)) return;
    writeValue(inputNode(), level, recordUndo,
               [&](Attribute& a) { a.setString(value, value != nullptr ? std::strlen(value) + 1 : 0); });
}

void NodePin::setStdString(const std::string& value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_STRING, "std::string", this)) return;
    writeValue(inputNode(), level, recordUndo, [&](Attribute& a) { a.setString(value.c_str(), value.size() + 1); });
}

void NodePin::setFileName(const FileName& value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_STRING, "FileName", this)) return;
    setStdString(value.getFullString(), level, recordUndo);
}

void NodePin::setJuceFile(const juce::File& value, int level, bool recordUndo) {
    if (refuseWrite(type() == PT_STRING, "juce::File", this)) return;
    setStdString(value.getFullPathName().toStdString(), level, recordUndo);
}

}  // namespace Veltra
