// Emission and displacement nodes: a black body or texture emission becomes one entry (flag word, power,
// texture, distribution, temperature, light pass id and colour), a displacement one opcode-800 entry. The
// values they read but don't store reach their users through propagation records.
#include "ImageTextureTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

using shadercompile::isImageTexture;

// A record that writes nothing: a change of the item it hangs on travels on to the owner's users.
ShaderUpdateRecord propagationRecord(ShaderEntry& owner) {
    ShaderUpdateRecord record;
    record.target = &owner;
    record.index = owner.index;
    return record;
}

}  // namespace

void ShaderSystem::compileEmission(ShaderEntry& entry) {
    const uint16_t e = entry.index;
    Node& node = entry.item->asNode();
    auto input = [&](PinId pin) { return pinInput(pinOf(node, pin)); };
    const ShaderUpdateRecord propagate = propagationRecord(entry);
    if (node.type() == NT_EMIS_BLACKBODY) {
        setNodeWord(e, 0, EMISSION_FLAG_BLACKBODY);
        bindPinBits(entry, 0, P_NORMALIZE, EMISSION_FLAG_NORMALIZE);
        setNodeWord(e, 4, addFloatValue(input(P_TEMPERATURE), defaults_.temperature));
    } else {
        setNodeWord(e, 0, 0);
    }
    setNodeWord(e, 1, addFloatValue(input(P_POWER), defaults_.emissionPower, &propagate));
    setNodeWord(e, 2, compileNode(&entry, input(P_TEX_OR_EFF), defaults_.diffuseTexture));
    setNodeWord(e, 3, compileInputPin(entry, P_DISTRIBUTION, kNoShaderIndex, 0, EMISSION_FLAG_DISTRIBUTION, 1.0f));
    bindPinBits(entry, 0, P_ILLUMINATION, EMISSION_FLAG_ILLUMINATION);
    bindPinBits(entry, 5, P_LIGHT_PASS_ID, 0xFFFF);
    setNodeWord(e, 6, compileColorPin(entry, P_TEX_OR_EFF, defaults_.diffuseColor, 8, 0, 0.0f));
    for (PinId pin : {P_SURFACE_BRIGHTNESS, P_SAMPLING_RATE, P_ILLUMINATION}) addPinDependency(entry, pin, propagate);
}

void ShaderSystem::compileDisplacement(ShaderEntry& entry) {
    setNodeWord(entry.index, 0, OP_DISPLACEMENT);
    const ShaderUpdateRecord propagate = propagationRecord(entry);
    for (PinId pin : {P_AMOUNT, P_BLACK_LEVEL, P_LEVEL_OF_DETAIL}) addPinDependency(entry, pin, propagate);
    ShaderEntry* texture = addPinDependency(entry, P_TEXTURE, propagate);
    // The height map's placement and inversion shape the displaced surface too.
    if (texture != nullptr && texture->item != nullptr && texture->item->isNode() &&
        isImageTexture(texture->item->asNode().type())) {
        addPinDependency(*texture, P_TRANSFORM, propagate);
        addPinDependency(*texture, P_INVERT, propagate);
    }
}

}  // namespace Veltra
