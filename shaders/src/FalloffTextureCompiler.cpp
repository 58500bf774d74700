// Falloff textures: the host bakes the falloff curve (256 samples from the minimum to the maximum value,
// shaped by the skew factor) into one unit of the gradient table and the normalised direction into the float
// table; the kernel measures the angle and reads the curve. Every update of the node's entry rebakes both.
#include <algorithm>
#include <cmath>

#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

void ShaderSystem::compileFalloffTexture(ShaderEntry& entry) {
    const uint16_t n = entry.index;
    setNodeWord(n, 0, OP_FALLOFF);
    RefVector<float>& floats = floats_.writable();
    if (floats.size() + 3 <= kNoShaderIndex) {
        setNodeWord(n, 2, static_cast<uint16_t>(floats.size()));
        floats.insert(floats.end(), 3, 0.0f);
    }
    const uint32_t g = appendGradientBlock(kFalloffSamples, entry.item);
    if (g != kNoGradientBlock) setNodeWord(n, 3, static_cast<uint16_t>(g / kGradientUnitFloats));
    // The pins are read as plain values: their edits travel on to this entry.
    ShaderUpdateRecord travel;
    travel.target = &entry;
    travel.index = n;
    for (PinId pin : {P_MODE, P_NORMAL, P_GRAZING, P_FALLOFF, P_DIRECTION}) addPinDependency(entry, pin, travel);
    const ShaderUpdateRecord fill = recordFor(&ShaderSystem::fillFalloffTable, entry);
    entry.updates.push_back(fill);
    run(fill);
}

void ShaderSystem::fillFalloffTable(const ShaderUpdateRecord& record) {
    if (record.target == nullptr || record.target->item == nullptr || !record.target->item->isNode()) return;
    Node& node = record.target->item->asNode();
    const uint16_t n = record.target->index;
    const int32_t mode = pinOf(node, P_MODE).getInt();
    setNodeWord(n, 1, mode != 0 ? 1 : 0);

    const uint16_t f = nodeWord(n, 2);
    if (f != kNoShaderIndex && f + 3u <= floats_.size()) {
        const Vec3<float> d = pinOf(node, P_DIRECTION).getFloat3();
        const float s = 1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        float* direction = floats_.writable().data() + f;
        if (std::isnan(s * d.x + s * d.y + s * d.z)) {
            direction[0] = 0.0f;
            direction[1] = 1.0f;
            direction[2] = 0.0f;
        } else {
            direction[0] = s * d.x;
            direction[1] = s * d.y;
            direction[2] = s * d.z;
        }
    }

    const uint16_t unit = nodeWord(n, 3);
    const size_t offset = static_cast<size_t>(unit) * kGradientUnitFloats;
    if (unit == kNoShaderIndex || offset + kFalloffSamples > gradients_.size()) return;
    const float k = pinOf(node, P_FALLOFF).getFloat();
    const float lo = pinOf(node, P_NORMAL).getFloat();
    const float hi = pinOf(node, P_GRAZING).getFloat();
    const float scale = mode == 1 ? 2.0f : 1.0f;
    float* curve = gradients_.writable().data() + offset;
    for (uint32_t i = 0; i < kFalloffSamples; ++i) {
        float q = std::min(static_cast<float>(i) / 255.0f * scale, 1.0f);
        if (k > 1.0f)
            q = std::pow(q, k);
        else if (k < 1.0f)
            q = 1.0f - std::pow(1.0f - q, 1.0f / k);
        curve[i] = q * hi + (1.0f - q) * lo;
    }
}

}  // namespace Veltra
