// Texture placement: the projection record of a texture (coordinate source, projection kind and the matrix
// indices of the projection's and the texture's transforms), the opcode-900 transform entries and the
// matrix table, which holds the inverse of each transform so that the kernels map world points into
// texture space with one multiply.
#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

// Word 1 of a projection record by projection type; kNoShaderIndex for XYZ to UVW.
uint16_t projectionKind(NodeType type) {
    switch (type) {
        case NT_PROJ_SPHERICAL: return 1;
        case NT_PROJ_CYLINDRICAL: return 2;
        case NT_PROJ_PERSPECTIVE: return 3;
        case NT_PROJ_BOX: return 4;
        default: return kNoShaderIndex;
    }
}

bool hasPositionType(NodeType type) {
    return type == NT_PROJ_SPHERICAL || type == NT_PROJ_CYLINDRICAL || type == NT_PROJ_PERSPECTIVE ||
           type == NT_PROJ_BOX || type == NT_PROJ_LINEAR;
}

// The coordinate source of a Mesh UV projection; a set outside 1 to 3 is taken as the nearest one.
uint16_t uvSetCode(int32_t set) {
    static constexpr uint16_t kCodes[3] = {2, 256, 257};
    return kCodes[std::clamp(set, 1, 3) - 1];
}

// The inverse [R^-1 | -R^-1 t] of a 3x4 transform, computed in double; false (and the identity) when the
// transform is singular or the inverse is not finite.
bool invertTransform(const Matrix<float>& in, Matrix<float>& out) {
    const double a = in.m[0][0], b = in.m[0][1], c = in.m[0][2];
    const double d = in.m[1][0], e = in.m[1][1], f = in.m[1][2];
    const double g = in.m[2][0], h = in.m[2][1], i = in.m[2][2];
    const double det = a * (e * i - f * h) + d * (h * c - i * b) + g * (f * b - e * c);
    out = Matrix<float>::identity();
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double k = 1.0 / det;
    const double r[3][3] = {{(e * i - f * h) * k, (h * c - i * b) * k, (f * b - e * c) * k},
                            {(f * g - i * d) * k, (i * a - c * g) * k, (c * d - f * a) * k},
                            {(h * d - e * g) * k, (g * b - h * a) * k, (e * a - b * d) * k}};
    const double t[3] = {in.m[0][3], in.m[1][3], in.m[2][3]};
    Matrix<float> result;
    for (int row = 0; row < 3; ++row) {
        double translation = 0.0;
        for (int col = 0; col < 3; ++col) {
            result.m[row][col] = static_cast<float>(r[row][col]);
            translation += r[row][col] * t[col];
            if (!std::isfinite(result.m[row][col])) return false;
        }
        result.m[row][3] = static_cast<float>(-translation);
        if (!std::isfinite(result.m[row][3])) return false;
    }
    out = result;
    return true;
}

}  // namespace

uint16_t ShaderSystem::compileProjection(ShaderEntry& entry, PinId pinId, uint16_t defaultSource) {
    NodePin& pin = pinOf(entry, pinId);
    const Node* projection = pin.inputNode();
    if (projection == nullptr) {
        const uint16_t n = nodes_.append(ShaderNode::empty(), entry.item);
        setNodeWord(n, 0, defaultSource);
        const uint16_t t = compileTransform(entry, P_TRANSFORM);
        setNodeWord(n, 3, t == kNoShaderIndex ? kNoShaderIndex : nodeWord(t, 1));
        return n;
    }
    ShaderEntry* p = findOrAddValueEntry(pinInput(pin), nullptr);
    if (p == nullptr || p->item == nullptr || !p->item->isNode()) return kNoShaderIndex;
    // Every texture gets a record of its own; the projection's entry names the last one.
    const uint16_t n = nodes_.append(ShaderNode::empty(), p->item);
    if (n == kNoShaderIndex) return kNoShaderIndex;
    p->index = n;
    p->compiled = true;
    const NodeType type = p->item->asNode().type();
    if (hasPositionType(type)) {
        bindPinBits(*p, 0, P_POSITION_TYPE, 0xFFFF);
        const uint16_t kind = projectionKind(type);
        if (kind != kNoShaderIndex) setNodeWord(n, 1, kind);
    } else if (type == NT_PROJ_UVW) {
        ShaderUpdateRecord uvSet = recordFor(&ShaderSystem::updateUvSetCoordinate, *p);
        addPinDependency(*p, P_UV_SET, uvSet);
        run(uvSet);
    } else {
        p->index = kNoShaderIndex;
        return kNoShaderIndex;
    }
    if (type != NT_PROJ_UVW) setTransformWord(*p, 2, P_TRANSFORM);
    const uint16_t t = compileTransform(entry, P_TRANSFORM);
    setNodeWord(n, 3, t == kNoShaderIndex ? kNoShaderIndex : nodeWord(t, 1));
    return n;
}

uint16_t ShaderSystem::compileTransform(ShaderEntry& entry, PinId pinId) {
    NodePin& pin = pinOf(entry, pinId);
    NodeItem* item = pinInput(pin);
    if (item == nullptr) return kNoShaderIndex;
    ShaderEntry* transform = nullptr;
    if (findOrAddEntry(item, transform, false)) {
        const uint16_t i = transform->index;
        Matrix<float> inverse;
        if (!invertTransform(pin.getMatrix(), inverse) && singularTransforms_.insert(transform->item).second)
            logError("The transform of \"%s\" can't be inverted: the texture uses the identity",
                     transform->item->name().c_str());
        const uint16_t m = matrices_.append(inverse, transform->item);
        setNodeWord(i, 0, OP_UVW_TRANSFORM);
        setNodeWord(i, 1, m);
        if (m != kNoShaderIndex) {
            ShaderUpdateRecord record = recordFor(&ShaderSystem::updateTransformMatrix, *transform);
            record.index = m;
            record.pin = &pin;
            transform->updates.push_back(record);
        }
    }
    return resultIndex(transform, kNoShaderIndex);
}

void ShaderSystem::setTransformWord(ShaderEntry& entry, uint32_t word, PinId pin) {
    const uint16_t t = compileTransform(entry, pin);
    setNodeWord(entry.index, word, t == kNoShaderIndex ? kNoShaderIndex : nodeWord(t, 1));
}

void ShaderSystem::updateTransformMatrix(const ShaderUpdateRecord& record) {
    if (!matrices_.contains(record.index)) return;
    Matrix<float> inverse;
    const NodeItem* item = record.target != nullptr ? record.target->item : nullptr;
    if (!invertTransform(orNull(record.pin).getMatrix(), inverse) && singularTransforms_.insert(item).second)
        logError("The transform of \"%s\" can't be inverted: the texture uses the identity",
                 item != nullptr ? item->name().c_str() : "");
    matrices_.writable()[record.index] = inverse;
}

void ShaderSystem::updateUvSetCoordinate(const ShaderUpdateRecord& record) {
    const ShaderEntry* owner = record.target;
    if (owner == nullptr || owner->item == nullptr || !owner->item->isNode()) return;
    const int32_t set = orNull(owner->item->asNode().pin(P_UV_SET)).getInt();
    setNodeWord(owner->index, 0, uvSetCode(set));
}

}  // namespace Veltra
