// Texture node compilation: the graph behind one input becomes shader node entries. Nineteen types are
// encoded here from one table of operands; the float and colour value textures are compiled here as well,
// and the remaining texture types go through the compile-operations table.
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

enum class OperandKind : uint8_t {
    Texture,         // entry of the input, defaultTexture when there is none
    TextureOrNone,   // entry of the input, 0xFFFE when there is none
    Float,           // float-table index of the input's value
    Packed,          // bits of the pin's value under a mask
    Projection,      // the projection entry of the projection and transform pins
};

struct Operand {
    uint8_t word;
    OperandKind kind;
    PinId pin;
    uint16_t mask;
};

constexpr int kMaxOperands = 8;

struct TextureEncoding {
    NodeType type;
    uint16_t opcode;
    uint8_t count;
    Operand operands[kMaxOperands];  // in compile order
};

using K = OperandKind;

// Operands in the order in which they are compiled.
constexpr TextureEncoding kEncodings[] = {
    {NT_TEX_TURBULENCE, OP_TURBULENCE, 8,
     {{1, K::TextureOrNone, P_OFFSET, 0}, {2, K::Texture, P_POWER, 0}, {3, K::Texture, P_OMEGA, 0},
      {4, K::Projection, P_PROJECTION, 0}, {5, K::Float, P_OCTAVES, 0}, {6, K::Packed, P_TURBULENCE, 0x0001},
      {6, K::Packed, P_INVERT, 0x0002}, {7, K::Float, P_GAMMA, 0}}},
    {NT_TEX_GAUSSIANSPECTRUM, OP_GAUSSIAN_SPECTRUM, 3,
     {{1, K::Texture, P_WAVELENGTH, 0}, {2, K::Texture, P_WIDTH, 0}, {3, K::Texture, P_POWER, 0}}},
    {NT_TEX_MIX, OP_MIX, 3,
     {{1, K::Texture, P_AMOUNT, 0}, {2, K::Texture, P_TEXTURE1, 0}, {3, K::Texture, P_TEXTURE2, 0}}},
    {NT_TEX_MULTIPLY, OP_MULTIPLY, 2, {{2, K::Texture, P_TEXTURE1, 0}, {3, K::Texture, P_TEXTURE2, 0}}},
    {NT_TEX_COSINEMIX, OP_COSINE_MIX, 3,
     {{1, K::Texture, P_AMOUNT, 0}, {2, K::Texture, P_TEXTURE1, 0}, {3, K::Texture, P_TEXTURE2, 0}}},
    {NT_TEX_CLAMP, OP_CLAMP, 3, {{1, K::Texture, P_INPUT, 0}, {2, K::Texture, P_MIN, 0}, {3, K::Texture, P_MAX, 0}}},
    {NT_TEX_SAWWAVE, OP_SAW_WAVE, 2, {{1, K::Projection, P_PROJECTION, 0}, {2, K::Texture, P_OFFSET, 0}}},
    {NT_TEX_TRIANGLEWAVE, OP_TRIANGLE_WAVE, 2, {{1, K::Projection, P_PROJECTION, 0}, {2, K::Texture, P_OFFSET, 0}}},
    {NT_TEX_SINEWAVE, OP_SINE_WAVE, 2, {{1, K::Projection, P_PROJECTION, 0}, {2, K::Texture, P_OFFSET, 0}}},
    {NT_TEX_CHECKS, OP_CHECKS, 1, {{1, K::Projection, P_PROJECTION, 0}}},
    {NT_TEX_INVERT, OP_INVERT, 1, {{2, K::Texture, P_TEXTURE, 0}}},
    {NT_TEX_MARBLE, OP_MARBLE, 6,
     {{1, K::TextureOrNone, P_OFFSET, 0}, {2, K::Texture, P_POWER, 0}, {3, K::Texture, P_OMEGA, 0},
      {4, K::Projection, P_PROJECTION, 0}, {5, K::Float, P_OCTAVES, 0}, {6, K::Texture, P_VARIANCE, 0}}},
    {NT_TEX_RGFRACTAL, OP_RIDGED_FRACTAL, 5,
     {{1, K::TextureOrNone, P_OFFSET, 0}, {2, K::Texture, P_POWER, 0}, {3, K::Texture, P_LACUNARITY, 0},
      {4, K::Projection, P_PROJECTION, 0}, {5, K::Float, P_OCTAVES, 0}}},
    {NT_TEX_COLORCORRECTION, OP_COLOR_CORRECTION, 7,
     {{2, K::Texture, P_BRIGHTNESS, 0}, {3, K::Texture, P_TEXTURE, 0}, {1, K::Packed, P_INVERT, 0xFFFF},
      {4, K::Float, P_SATURATION, 0}, {5, K::Float, P_HUE, 0}, {6, K::Float, P_GAMMA, 0},
      {7, K::Float, P_CONTRAST, 0}}},
    {NT_TEX_DIRT, OP_DIRT, 5,
     {{1, K::Float, P_STRENGTH, 0}, {2, K::Float, P_DETAILS, 0}, {3, K::Float, P_RADIUS, 0},
      {4, K::Packed, P_INVERT_NORMAL, 0xFFFF}, {5, K::Float, P_TOLERANCE, 0}}},
    {NT_TEX_RANDOMCOLOR, OP_RANDOM_COLOR, 1, {{1, K::Float, P_RANDOM_SEED, 0}}},
    {NT_TEX_NOISE, OP_NOISE, 7,
     {{1, K::Packed, P_NOISE_TYPE, 0xFFFF}, {2, K::Float, P_OMEGA, 0}, {3, K::Projection, P_PROJECTION, 0},
      {4, K::Float, P_OCTAVES, 0}, {5, K::Packed, P_INVERT, 0xFFFF}, {6, K::Float, P_GAMMA, 0},
      {7, K::Float, P_CONTRAST, 0}}},
    {NT_TEX_SIDE, OP_SIDE, 1, {{1, K::Packed, P_INVERT, 0xFFFF}}},
    {NT_TEX_W, OP_W, 0, {}},
};

const TextureEncoding* findEncoding(NodeType type) {
    for (const TextureEncoding& e : kEncodings)
        if (e.type == type) return &e;
    return nullptr;
}

}  // namespace

bool ShaderSystem::encodeTexture(ShaderEntry& entry, NodeType type) {
    const TextureEncoding* encoding = findEncoding(type);
    if (encoding == nullptr) return false;
    // Inputs append elements and may move the table: the element is always addressed by index.
    const uint16_t i = entry.index;
    if (type == NT_TEX_DIRT) {
        entry.dirtList[0] = i;
        usesDirt_ = true;
    }
    setNodeWord(i, 0, encoding->opcode);
    Node& node = entry.item->asNode();
    for (int k = 0; k < encoding->count; ++k) {
        const Operand& op = encoding->operands[k];
        switch (op.kind) {
            case K::Texture:
            case K::TextureOrNone: {
                const uint16_t fallback = op.kind == K::Texture ? defaults_.texture : kNoShaderIndex;
                const uint16_t value = compileNode(&entry, pinInput(pinOf(node, op.pin)), fallback);
                setNodeWord(i, op.word, value);
                break;
            }
            case K::Float:
                setNodeWord(i, op.word, addFloatValue(pinInput(pinOf(node, op.pin)), kNoShaderIndex));
                break;
            case K::Packed: bindPinBits(entry, op.word, op.pin, op.mask); break;
            case K::Projection: setNodeWord(i, op.word, compileProjection(entry, P_PROJECTION, 1)); break;
        }
    }
    return true;
}

uint16_t ShaderSystem::compileNode(ShaderEntry* parent, NodeItem* item, uint16_t defaultIndex) {
    ShaderEntry* entry = nullptr;
    if (findOrAddEntry(item, entry, false)) {
        const NodeType type = entry->item->isNode() ? entry->item->asNode().type() : NT_UNKNOWN;
        bool compiled;
        if (type == NT_TEX_FLOAT) {
            compileFloatTexture(*entry);
            compiled = true;
        } else if (type == NT_TEX_RGB) {
            compileRgbTexture(*entry);
            compiled = true;
        } else {
            compiled = encodeTexture(*entry, type) || runCompileOperation(*entry, type);
        }
        if (!compiled) {
            // The reserved element stays empty; every request for the node gets its caller's default.
            entry->yieldsDefault = true;
            return defaultIndex;
        }
    }
    if (entry->yieldsDefault) return defaultIndex;
    if (parent != nullptr && parent != entry) mergeUniqueIndices(parent->dirtList, &entry->dirtList);
    return resultIndex(entry, defaultIndex);
}

uint16_t ShaderSystem::compileInputPin(ShaderEntry& entry, PinId pinId, uint16_t defaultIndex, uint32_t word,
                                       uint16_t mask, float compareValue) {
    NodePin& pin = pinOf(entry, pinId);
    NodeItem* input = pinInput(pin);
    const uint16_t result = compileNode(&entry, input, defaultIndex);
    if (word == 8 || input == nullptr) return result;
    Node* source = pin.inputNode();
    auto found = source != nullptr ? infoMap_.find(source) : infoMap_.end();
    ShaderEntry* inputEntry = found != infoMap_.end() ? &found->second : nullptr;
    const NodeType type = source != nullptr ? source->type() : NT_UNKNOWN;
    if (inputEntry != nullptr && !inputEntry->yieldsDefault && (type == NT_TEX_FLOAT || type == NT_TEX_RGB)) {
        ShaderUpdateRecord record = recordFor(
            type == NT_TEX_FLOAT ? &ShaderSystem::syncFloatFlags : &ShaderSystem::syncColorFlags, entry);
        record.index = nodeWord(inputEntry->index, 1);
        record.word = word;
        record.mask = mask;
        record.shift = lowestBitPosition(mask);
        record.compareValue = compareValue;
        inputEntry->updates.push_back(record);
        run(record);
        return result;
    }
    orNodeWord(entry.index, word, mask);
    return result;
}

void ShaderSystem::compileFloatTexture(ShaderEntry& entry) {
    const uint16_t i = entry.index;
    setNodeWord(i, 0, OP_FLOAT);
    const uint16_t value = floats_.append(entry.item->attributes().attribute(A_VALUE).getFloat(), entry.item);
    setNodeWord(i, 1, value);
    if (value == kNoShaderIndex) return;
    ShaderUpdateRecord record = recordFor(&ShaderSystem::refreshFloatTextureValue, entry);
    record.index = value;
    entry.updates.push_back(record);
}

void ShaderSystem::compileRgbTexture(ShaderEntry& entry) {
    const uint16_t i = entry.index;
    setNodeWord(i, 0, OP_RGB);
    // All four words of the value: a three-float value leaves the fourth at 0.
    const uint16_t value = colors_.append(entry.item->attributes().attribute(A_VALUE).getFloat4(), entry.item);
    setNodeWord(i, 1, value);
    if (value == kNoShaderIndex) return;
    ShaderUpdateRecord record = recordFor(&ShaderSystem::refreshRgbTextureValue, entry);
    record.index = value;
    entry.updates.push_back(record);
}

uint16_t ShaderSystem::compileColorPin(ShaderEntry& entry, PinId pinId, uint16_t defaultIndex, uint32_t word,
                                       uint16_t mask, float compareValue) {
    NodePin& pin = pinOf(entry, pinId);
    NodeItem* item = pinInput(pin);
    uint16_t c = addRgbValue(pin.inputNode(), kNoShaderIndex);
    if (c == kNoShaderIndex && colors_.contains(defaultIndex)) {
        // The fallback colour is shared by every system user: the owner writes its pin's value into a copy.
        const Vec4<float> fallback = colors_[defaultIndex];
        c = colors_.append(fallback, entry.item);
    }
    if (c == kNoShaderIndex) c = defaultIndex;
    // The value is written before the flag is derived from it, at compile time and on every edit, so the
    // flag never lags one edit behind.
    ShaderUpdateRecord value = recordFor(&ShaderSystem::updateColorPinValue, entry);
    value.index = c;
    value.word = 8;
    value.mask = 0xFFFF;
    value.pin = &pin;
    findOrAddValueEntry(item, &value);
    run(value);
    if (word > 7 || mask == 0) return c;
    ShaderUpdateRecord flag = recordFor(&ShaderSystem::syncColorFlags, entry);
    flag.index = c;
    flag.word = word;
    flag.mask = mask;
    flag.shift = 0;
    flag.compareValue = compareValue;
    findOrAddValueEntry(item, &flag);
    run(flag);
    return c;
}

}  // namespace Veltra
