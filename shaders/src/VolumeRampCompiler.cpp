// Volume ramps: a ramp node becomes an opcode-605 entry and a 512-float block of the gradient table holding
// the ramp resampled at 73 positions, each row {t, colour A, colour B} with A t + B (1 - t) the ramp's colour
// there. The block is rebuilt in place whenever the ramp node's entry is updated.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Log.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodetypes/nodes/TextureNodes.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

constexpr int32_t kLastRow = static_cast<int32_t>(kVolumeRampRows) - 1;

struct RampStop {
    int32_t position;
    Vec3<float> colour;
};

int32_t quantiseRampPosition(float p) {
    if (p < 0.0f) return 0;
    if (p > 1.0f) return kLastRow;
    return static_cast<int32_t>(std::floor(p * static_cast<float>(kLastRow) + 0.5f));
}

Vec3<float> rgb(const ColorF& c) { return {c.r, c.g, c.b}; }

// Ramps whose positions cannot all be told apart: several points at 0 keep only the last of them (the start
// colour goes, as for a single point at 0); with more points than rows 1 .. 71, points at one position keep
// the last of them and what still does not fit is dropped. Each case is logged once. The stops are sorted.
void fitRampStops(std::vector<RampStop>& stops, const std::string& name) {
    const size_t points = stops.size() - 2;
    size_t atZero = 0;
    for (size_t i = 1; i + 1 < stops.size(); ++i) atZero += stops[i].position == 0 ? 1 : 0;
    const size_t capacity = static_cast<size_t>(kLastRow - 1);
    if (atZero < 2 && points <= capacity) return;
    std::vector<RampStop> kept;
    kept.reserve(stops.size());
    kept.push_back(stops.front());
    bool merged = false;
    for (size_t i = 1; i + 1 < stops.size(); ++i) {
        const bool samePlace = kept.size() > 1 && kept.back().position == stops[i].position;
        if (samePlace && (stops[i].position == 0 || points > capacity)) {
            kept.back() = stops[i];
            merged = true;
        } else {
            kept.push_back(stops[i]);
        }
    }
    if (merged) logFmt("%s: ramp points at one position keep the last of them", name.c_str());
    if (kept.size() - 1 > capacity) {
        logFmt("%s: %zu ramp points do not fit, the last %zu are dropped", name.c_str(), kept.size() - 1,
               kept.size() - 1 - capacity);
        kept.resize(capacity + 1);
    }
    kept.push_back(stops.back());
    stops.swap(kept);
}

}  // namespace

uint16_t ShaderSystem::compileVolumeRampPin(ShaderEntry& entry, PinId pin) {
    ShaderEntry* ramp = nullptr;
    if (findOrAddEntry(pinInput(pinOf(entry, pin)), ramp, false)) {
        if (!ramp->item->isNode() || ramp->item->asNode().type() != NT_VOLUME_RAMP) {
            ramp->yieldsDefault = true;
            return kNoShaderIndex;
        }
        addVolumeRamp(*ramp);
    }
    return resultIndex(ramp, kNoShaderIndex);
}

void ShaderSystem::addVolumeRamp(ShaderEntry& entry) {
    const uint16_t r = entry.index;
    setNodeWord(r, 0, OP_GRADIENT);
    Node& node = entry.item->asNode();
    setNodeWord(r, 2, addFloatValue(pinInput(pinOf(node, P_MAX_GRID_VALUE)), defaults_.maxGridValue));
    const uint32_t o = appendGradientBlock(kGradientBlockFloats, entry.item);
    if (o != kNoGradientBlock) setNodeWord(r, 1, static_cast<uint16_t>(o / kGradientUnitFloats));
    bindPinBits(entry, 3, P_GRADIENT_INTERP_TYPE, 0xFFFF);
    // The colours and positions are baked, not compiled: their edits travel on to this entry.
    ShaderUpdateRecord travel;
    travel.target = &entry;
    travel.index = r;
    for (PinId pin : {P_MIN, P_MAX}) addPinDependency(entry, pin, travel);
    for (uint32_t k = 0; k < node.dynPinCount(); ++k)
        findOrAddValueEntry(pinInput(orNull(node.pinIx(node.staticPinCount() + k))), &travel);
    const ShaderUpdateRecord rebuild = recordFor(&ShaderSystem::compileVolumeRamp, entry);
    entry.updates.push_back(rebuild);
    run(rebuild);
}

void ShaderSystem::compileVolumeRamp(const ShaderUpdateRecord& record) {
    if (record.target == nullptr || record.target->item == nullptr || !record.target->item->isNode()) return;
    const uint16_t unit = nodeWord(record.target->index, 1);
    const size_t offset = static_cast<size_t>(unit) * kGradientUnitFloats;
    if (unit == kNoShaderIndex || offset + kGradientBlockFloats > gradients_.size()) return;
    auto* ramp = dynamic_cast<GradientTextureNode*>(&record.target->item->asNode());
    if (ramp == nullptr) return;

    const uint32_t points = ramp->dynPinCount() / 2;
    std::vector<RampStop> stops;
    stops.reserve(points + 2);
    stops.push_back({0, rgb(ramp->startValue())});
    for (uint32_t i = 0; i < points; ++i)
        stops.push_back({quantiseRampPosition(ramp->pointPosition(i)), rgb(ramp->pointValue(i))});
    stops.push_back({kLastRow, rgb(ramp->endValue())});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const RampStop& a, const RampStop& b) { return a.position < b.position; });
    fitRampStops(stops, ramp->name());
    for (size_t i = 1; i + 1 < stops.size(); ++i) {
        if (i == 1 && stops[1].position <= stops[0].position) {
            stops.erase(stops.begin());
        } else if (stops[i].position <= stops[i - 1].position) {
            stops[i].position = stops[i - 1].position + 1;
        }
    }
    for (size_t k = stops.size() - 1; k >= 2; --k) {
        if (stops[k - 1].position < stops[k].position) break;
        stops[k - 1].position = stops[k].position - 1;
    }

    const bool constant = pinOf(*ramp, P_GRADIENT_INTERP_TYPE).getInt() == 1;
    float* block = gradients_.writable().data() + offset;
    size_t l = 0;
    float t = 0.0f, v = 0.0f;
    Vec3<float> a{0.0f, 0.0f, 0.0f}, b{0.0f, 0.0f, 0.0f};
    auto writeRow = [&](int32_t row) {
        float* out = block + static_cast<size_t>(row) * kVolumeRampRowFloats;
        out[0] = t;
        out[1] = a.x, out[2] = a.y, out[3] = a.z;
        out[4] = b.x, out[5] = b.y, out[6] = b.z;
    };
    for (int32_t i = 0; i < kLastRow; ++i) {
        if (l + 1 < stops.size() && i == stops[l].position) {
            v = 1.0f / static_cast<float>(stops[l + 1].position - stops[l].position);
            if (l % 2 == 1 && !constant) {
                a = stops[l].colour;
                b = stops[l + 1].colour;
                t = 1.0f;
                v = -v;
            } else {
                a = stops[l + 1].colour;
                b = stops[l].colour;
                t = 0.0f;
            }
            ++l;
        } else {
            t += v;
        }
        writeRow(i);
    }
    t = (l % 2 == 1 || constant) ? 1.0f : 0.0f;
    writeRow(kLastRow);
}

}  // namespace Veltra
