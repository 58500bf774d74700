// Gradient textures: the value textures of start, end and every control point are compiled into entries of
// their own, and a 512-float block of the gradient table maps the quantised gradient position to the node
// indices to blend there. The block is rebaked in place by an update record on the gradient's entry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

struct GradientStop {
    int32_t position;
    uint16_t index;
};

// A record that writes nothing: a change of the item it hangs on travels on to the owner.
ShaderUpdateRecord travelTo(ShaderEntry& owner) {
    ShaderUpdateRecord record;
    record.target = &owner;
    record.index = owner.index;
    return record;
}

uint32_t controlPointCount(const Node& node) { return node.dynPinCount() / 2; }

NodePin& dynamicPin(const Node& node, uint32_t k) { return orNull(node.pinIx(node.staticPinCount() + k)); }

// More interior stops than positions 1 .. last - 1 can hold: stops sharing a position keep the last of them,
// and what still does not fit is dropped, each case logged once. The stops are sorted; start and end stay.
void fitInteriorStops(std::vector<GradientStop>& stops, int32_t last, const char* what) {
    const size_t capacity = static_cast<size_t>(last - 1);
    if (stops.size() - 2 <= capacity) return;
    std::vector<GradientStop> kept;
    kept.reserve(stops.size());
    kept.push_back(stops.front());
    bool merged = false;
    for (size_t i = 1; i + 1 < stops.size(); ++i) {
        if (kept.size() > 1 && kept.back().position == stops[i].position) {
            kept.back() = stops[i];
            merged = true;
        } else {
            kept.push_back(stops[i]);
        }
    }
    if (merged) logFmt("%s: control points at one position keep the last of them", what);
    if (kept.size() - 1 > capacity) {
        logFmt("%s: %zu control points do not fit, the last %zu are dropped", what, kept.size() - 1,
                   kept.size() - 1 - capacity);
        kept.resize(capacity + 1);
    }
    kept.push_back(stops.back());
    stops.swap(kept);
}

}  // namespace

uint32_t ShaderSystem::appendGradientBlock(uint32_t floats, const NodeItem* item) {
    RefVector<float>& table = gradients_.writable();
    const size_t offset = table.size();
    if (offset / kGradientUnitFloats + floats / kGradientUnitFloats > kNoShaderIndex) {
        logError("Shader table \"gradients\" is full: \"%s\" uses no gradient block",
                 item != nullptr ? item->name().c_str() : "");
        return kNoGradientBlock;
    }
    table.resize(offset + floats, 0.0f);
    return static_cast<uint32_t>(offset);
}

void ShaderSystem::compileGradientTexture(ShaderEntry& entry) {
    const uint16_t n = entry.index;
    setNodeWord(n, 0, OP_GRADIENT);
    const uint32_t o = appendGradientBlock(kGradientBlockFloats, entry.item);
    if (o != kNoGradientBlock) setNodeWord(n, 1, static_cast<uint16_t>(o / kGradientUnitFloats));
    Node& node = entry.item->asNode();
    const uint32_t points = controlPointCount(node);
    for (uint32_t i = 0; i < points; ++i)
        compileNode(&entry, pinInput(dynamicPin(node, 2 * i + 1)), defaults_.diffuseTexture);
    compileNode(&entry, pinInput(pinOf(node, P_MIN)), defaults_.diffuseTexture);
    compileNode(&entry, pinInput(pinOf(node, P_MAX)), defaults_.diffuseTexture);
    setNodeWord(n, 2, compileNode(&entry, pinInput(pinOf(node, P_INPUT)), defaults_.texture));
    bindPinBits(entry, 3, P_GRADIENT_INTERP_TYPE, 0xFFFF);
    // Positions are read by the fill, not stored: their edits travel on to this entry.
    const ShaderUpdateRecord travel = travelTo(entry);
    for (uint32_t i = 0; i < points; ++i) findOrAddValueEntry(pinInput(dynamicPin(node, 2 * i)), &travel);
    if (o == kNoGradientBlock) return;
    // The fill finds the block through word 1.
    const ShaderUpdateRecord fill = recordFor(&ShaderSystem::fillGradientTable, entry);
    entry.updates.push_back(fill);
    run(fill);
}

void ShaderSystem::fillGradientTable(const ShaderUpdateRecord& record) {
    if (record.target == nullptr || record.target->item == nullptr || !record.target->item->isNode()) return;
    const uint16_t unit = nodeWord(record.target->index, 1);
    const size_t offset = static_cast<size_t>(unit) * kGradientUnitFloats;
    if (unit == kNoShaderIndex || offset + kGradientBlockFloats > gradients_.size()) return;
    Node& node = record.target->item->asNode();
    const bool constant = pinOf(node, P_GRADIENT_INTERP_TYPE).getInt() == 1;
    const int32_t last = constant ? 1023 : 255;
    const float scale = static_cast<float>(last);
    auto indexOf = [this](const NodePin& pin) {
        return resultIndex(entryOf(pin.inputNode()), defaults_.diffuseTexture);
    };

    const uint32_t points = controlPointCount(node);
    std::vector<GradientStop> stops;
    stops.reserve(points + 2);
    stops.push_back({0, indexOf(pinOf(node, P_MIN))});
    for (uint32_t i = 0; i < points; ++i) {
        const float p = std::clamp(dynamicPin(node, 2 * i).getFloat(), 0.0f, 1.0f);
        stops.push_back({static_cast<int32_t>(std::floor(p * scale + 0.5f)), indexOf(dynamicPin(node, 2 * i + 1))});
    }
    stops.push_back({last, indexOf(pinOf(node, P_MAX))});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
    fitInteriorStops(stops, last, node.name().c_str());
    const size_t count = stops.size();
    if (count > 2) {
        for (size_t i = 1; i + 1 < count; ++i)
            if (stops[i].position <= stops[i - 1].position) stops[i].position = stops[i - 1].position + 1;
        for (size_t i = count - 2; i >= 1; --i) {
            if (stops[i].position < stops[i + 1].position) break;
            stops[i].position = stops[i + 1].position - 1;
        }
    }

    float* block = gradients_.writable().data() + offset;
    if (constant) {
        uint16_t entries[1024];
        size_t k = 0;
        for (int32_t j = 0; j < 1023; ++j) {
            if (j == stops[k + 1].position) ++k;
            entries[j] = stops[k].index;
        }
        entries[1023] = stops[count - 1].index;
        std::memcpy(block, entries, sizeof(entries));
        return;
    }
    size_t k = 0;
    float w = 0.0f, u = 0.0f;
    uint32_t bits = 0;
    for (int32_t j = 0; j < 255; ++j) {
        if (k + 1 < count && j == stops[k].position) {
            u = 1.0f / static_cast<float>(stops[k + 1].position - stops[k].position);
            if (k % 2 == 0) {
                bits = static_cast<uint32_t>(stops[k].index) << 16 | stops[k + 1].index;
                w = 0.0f;
            } else {
                bits = static_cast<uint32_t>(stops[k + 1].index) << 16 | stops[k].index;
                w = 1.0f;
                u = -u;
            }
            ++k;
        } else {
            w += u;
        }
        block[2 * j] = w;
        std::memcpy(&block[2 * j + 1], &bits, sizeof(bits));
    }
    block[510] = k % 2 == 1 ? 1.0f : 0.0f;
    std::memcpy(&block[511], &bits, sizeof(bits));
}

}  // namespace Veltra
