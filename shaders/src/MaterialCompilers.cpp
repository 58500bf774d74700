// Material compilers: diffuse, glossy, specular, mix and portal materials become one or two shader node
// entries and a geometry record, kept current by the flags, emitter, edge-rounding, displacement and mix
// records.
#include <cmath>

#include "ImageTextureTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

using shadercompile::isImageTexture;

Node* inputNodeOf(Node& node, PinId pin) { return orNull(node.pin(pin)).inputNode(); }

// Asks whether the node type declares the pin at all, not whether something is connected to it.
bool hasPin(const Node& node, PinId pin) {
    return node.staticPins().infoSet().positionOf(pin).has_value();
}

}  // namespace

// Returns the index a material's user should store. The body runs only when findOrAddEntry asks
// for a compile; otherwise the existing entry answers through resultIndex. The entry is also
// handed back to the caller, which compileMixInput needs to link the child to its mix.
uint16_t ShaderSystem::compileMaterial(NodeItem* item, uint16_t defaultIndex, ShaderEntry*& entry,
                                       const ShaderUpdateRecord* extra) {
    if (findOrAddEntry(item, entry, true)) {
        const NodeType type = entry->item->isNode() ? entry->item->asNode().type() : NT_UNKNOWN;
        switch (type) {
            case NT_MAT_GLOSSY: compileGlossyMaterial(*entry); break;
            case NT_MAT_DIFFUSE: compileDiffuseMaterial(*entry); break;
            case NT_MAT_SPECULAR: compileSpecularMaterial(*entry); break;
            case NT_MAT_MIX: compileMixMaterial(*entry); break;
            case NT_MAT_PORTAL: compilePortalMaterial(*entry); break;
            // An item that isn't one of the five materials keeps an entry, but that entry stands
            // for the default material: it takes the default index and is marked as such. It
            // returns at once, so no flag record is hung on its pins.
            default:
                entry->index = defaultIndex;
                entry->yieldsDefault = true;
                entry->geometryRecord->specularOnly = 0;
                return defaultIndex;
        }
        // The flags are computed once now, and the same record is then hung on the inputs so that
        // later edits compute them again.
        const ShaderUpdateRecord flags = recordFor(&ShaderSystem::updateMaterialFlags, *entry);
        run(flags);
        Node& node = entry->item->asNode();
        // The pins listed below for each type must match those updateMaterialFlags reads for it. A
        // pin read there but not registered here would leave specularOnly stale after an edit. Mix
        // and portal need none: updateMixData fills the first, and the second has a constant
        // value.
        auto depend = [&](PinId pin) { addDependentUpdate(inputNodeOf(node, pin), flags); };
        if (type == NT_MAT_GLOSSY) {
            depend(P_OPACITY);
            depend(P_DIFFUSE);
            depend(P_ROUGHNESS);
        } else if (type == NT_MAT_SPECULAR) {
            depend(P_OPACITY);
            depend(P_ROUGHNESS);
        } else if (type == NT_MAT_DIFFUSE) {
            depend(P_OPACITY);
            depend(P_DIFFUSE);
            depend(P_TRANSMISSION);
            depend(P_MATTE);
        }
        if (type == NT_MAT_GLOSSY || type == NT_MAT_SPECULAR || type == NT_MAT_DIFFUSE)
            addPinDependency(*entry, P_SMOOTH, flags);
    }
    if (extra != nullptr) entry->updates.push_back(*extra);
    return resultIndex(entry, defaultIndex);
}

namespace {

// A record without a word, written for the material's entry.
ShaderUpdateRecord materialRecord(ShaderUpdateCallback callback, ShaderEntry& entry) {
    ShaderUpdateRecord record;
    record.callback = callback;
    record.target = &entry;
    record.index = entry.index;
    return record;
}

// The edge-rounding record (hung on the P_EDGES_ROUNDING input) and the displacement record of a material.
void appendGeometryRecords(ShaderSystem& system, ShaderEntry& entry, bool withEdgeRounding) {
    // A mix passes false, since its edge rounding is the larger of its children's and is set by
    // updateMixData.
    if (withEdgeRounding) {
        const ShaderUpdateRecord rounding = materialRecord(&ShaderSystem::updateEdgeRounding, entry);
        system.addPinDependency(entry, P_EDGES_ROUNDING, rounding);
        system.updateEdgeRounding(rounding);
    }
    // The index returned by compileDisplacementPin is not stored in any entry word. Displacement
    // reaches the rest of the program through the geometry record, and compiling the pin serves to
    // hang the update record on the displacement's entry.
    const ShaderUpdateRecord displacement = materialRecord(&ShaderSystem::updateDisplacementData, entry);
    system.compileDisplacementPin(entry, P_DISPLACEMENT, displacement);
    system.updateDisplacementData(displacement);
}

}  // namespace

// Uses two entries: m for the surface inputs and s for the medium. s is appended before any input
// is compiled, so no entry of an input can come between the two, and no word of m holds its index.
void ShaderSystem::compileDiffuseMaterial(ShaderEntry& entry) {
    const uint16_t m = entry.index;
    const uint16_t s = nodes_.append(ShaderNode::empty(), entry.item);
    Node& node = entry.item->asNode();
    auto input = [&](PinId pin) { return pinInput(pinOf(node, pin)); };
    // The opcode must be written first. compileBump, compileNormalMap, compileEmissionPin and the
    // bound pin bits all add flags to word 0, and a later plain write would wipe them.
    setNodeWord(m, 0, MATERIAL_DIFFUSE);
    setNodeWord(m, 1, compileNode(&entry, input(P_ROUGHNESS), defaults_.roughnessTexture));
    setNodeWord(m, 2, compileNode(&entry, input(P_DIFFUSE), defaults_.diffuseTexture));
    // Transmission has no default texture, so kNoShaderIndex in word 3 means that the material
    // doesn't transmit; the medium step below relies on this.
    setNodeWord(m, 3, compileNode(&entry, input(P_TRANSMISSION), kNoShaderIndex));
    // The opacity input also drives MATERIAL_FLAG_OPACITY in word 0, with 1.0, fully opaque, as
    // the value it is compared with.
    setNodeWord(m, 4, compileInputPin(entry, P_OPACITY, kNoShaderIndex, 0, MATERIAL_FLAG_OPACITY, 1.0f));
    setNodeWord(m, 5, compileBump(entry));
    setNodeWord(m, 6, compileNormalMap(entry));
    bindPinBits(entry, 0, P_MATTE, MATERIAL_FLAG_MATTE);
    // Word 3 is read back to decide: a medium only matters to light that enters the object, so
    // without transmission the medium pin isn't compiled and word 0 of s keeps its empty value.
    if (nodeWord(m, 3) != kNoShaderIndex) setNodeWord(s, 0, compileMaterialMedium(entry, P_MEDIUM));
    // One record serves twice: compileEmissionPin hangs it on the emission's entry for later
    // edits, and the run below fills the emitter data for the first time.
    const ShaderUpdateRecord emitter = recordFor(&ShaderSystem::updateEmitterData, entry);
    setNodeWord(m, 7, compileEmissionPin(entry, P_EMISSION, emitter));
    run(emitter);
    appendGeometryRecords(*this, entry, true);
}

// Follows the two-entry layout of the diffuse material, but word 7 holds the refractive index
// instead of an emission, and the second entry carries the thin film in words 1 and 2. No medium
// or emitter data is compiled.
void ShaderSystem::compileGlossyMaterial(ShaderEntry& entry) {
    const uint16_t m = entry.index;
    const uint16_t s = nodes_.append(ShaderNode::empty(), entry.item);
    Node& node = entry.item->asNode();
    auto input = [&](PinId pin) { return pinInput(pinOf(node, pin)); };
    setNodeWord(m, 0, MATERIAL_GLOSSY);
    setNodeWord(m, 1, compileNode(&entry, input(P_ROUGHNESS), defaults_.roughnessTexture));
    setNodeWord(m, 2, compileNode(&entry, input(P_DIFFUSE), defaults_.diffuseTexture));
    setNodeWord(m, 3, compileNode(&entry, input(P_SPECULAR), defaults_.specularTexture));
    setNodeWord(m, 4, compileInputPin(entry, P_OPACITY, kNoShaderIndex, 0, MATERIAL_FLAG_OPACITY, 1.0f));
    setNodeWord(m, 5, compileBump(entry));
    setNodeWord(m, 6, compileNormalMap(entry));
    setNodeWord(m, 7, addFloatValue(input(P_INDEX), defaults_.glossyIndex));
    // Film width drives the thin-film flag in word 0 of m, compared with 0.0, although the value's
    // index is stored in s.
    setNodeWord(s, 1, compileInputPin(entry, P_FILM_WIDTH, kNoShaderIndex, 0, MATERIAL_FLAG_THIN_FILM, 0.0f));
    setNodeWord(s, 2, addFloatValue(input(P_FILM_INDEX), kNoShaderIndex));
    appendGeometryRecords(*this, entry, true);
}

// Word 1 holds the refractive index here, so roughness moves to word 7. The second entry takes the
// medium in word 0, the film in words 1 and 2 and dispersion in word 3.
void ShaderSystem::compileSpecularMaterial(ShaderEntry& entry) {
    const uint16_t m = entry.index;
    const uint16_t s = nodes_.append(ShaderNode::empty(), entry.item);
    Node& node = entry.item->asNode();
    auto input = [&](PinId pin) { return pinInput(pinOf(node, pin)); };
    setNodeWord(m, 0, MATERIAL_SPECULAR);
    setNodeWord(m, 1, addFloatValue(input(P_INDEX), defaults_.specularIndex));
    setNodeWord(m, 2, compileNode(&entry, input(P_REFLECTION), defaults_.reflectionTexture));
    setNodeWord(m, 3, compileNode(&entry, input(P_TRANSMISSION), defaults_.transmissionTexture));
    setNodeWord(m, 4, compileInputPin(entry, P_OPACITY, kNoShaderIndex, 0, MATERIAL_FLAG_OPACITY, 1.0f));
    setNodeWord(m, 5, compileBump(entry));
    setNodeWord(m, 6, compileNormalMap(entry));
    // Unlike the glossy and diffuse materials, a missing roughness input gets no default texture
    // but kNoShaderIndex.
    setNodeWord(m, 7, compileNode(&entry, input(P_ROUGHNESS), kNoShaderIndex));
    bindPinBits(entry, 0, P_FAKE_SHADOWS, MATERIAL_FLAG_FAKE_SHADOWS);
    bindPinBits(entry, 0, P_REFRACTION_ALPHA, MATERIAL_FLAG_REFRACTION_ALPHA);
    setNodeWord(s, 0, compileMaterialMedium(entry, P_MEDIUM));
    setNodeWord(s, 1, compileInputPin(entry, P_FILM_WIDTH, kNoShaderIndex, 0, MATERIAL_FLAG_THIN_FILM, 0.0f));
    setNodeWord(s, 2, addFloatValue(input(P_FILM_INDEX), kNoShaderIndex));
    NodeItem* dispersion = input(P_DISPERSION_COEFFICIENT_B);
    const uint16_t dispersionIndex = addFloatValue(dispersion, kNoShaderIndex);
    setNodeWord(s, 3, dispersionIndex);
    // The dispersion flag follows a float value rather than a node entry, so the record is built
    // by hand: index names the value to test, while word and mask name the bit in the material's
    // entry. It runs only if it could be attached to the value's entry. Without a dispersion input
    // the bit stays clear from the opcode write above.
    if (dispersion != nullptr && dispersionIndex != kNoShaderIndex) {
        ShaderUpdateRecord flag = recordFor(&ShaderSystem::syncFloatFlags, entry);
        flag.index = dispersionIndex;
        flag.word = 0;
        flag.mask = MATERIAL_FLAG_DISPERSION;
        flag.shift = 0;
        flag.compareValue = 0.0f;
        if (findOrAddValueEntry(dispersion, &flag) != nullptr) run(flag);
    }
    appendGeometryRecords(*this, entry, true);
}

// Needs only one entry: the amount and the indices of two child materials. The mix record is
// passed down to both children, so that an edit which updates a child also updates the mix's
// combined geometry data.
void ShaderSystem::compileMixMaterial(ShaderEntry& entry) {
    const uint16_t m = entry.index;
    Node& node = entry.item->asNode();
    const ShaderUpdateRecord mix = recordFor(&ShaderSystem::updateMixData, entry);
    setNodeWord(m, 0, MATERIAL_MIX);
    // An unconnected amount is stored as kNoShaderIndex, whereas a missing child material falls
    // back to the default material.
    setNodeWord(m, 1, compileNode(&entry, pinInput(pinOf(node, P_AMOUNT)), kNoShaderIndex));
    setNodeWord(m, 2, compileMixInput(entry, P_MATERIAL1, defaults_.material, mix));
    setNodeWord(m, 3, compileMixInput(entry, P_MATERIAL2, defaults_.material, mix));
    appendGeometryRecords(*this, entry, false);
    // Must come after both children are compiled, because updateMixData reads their indices back
    // from words 2 and 3 and combines their geometry records.
    run(mix);
}

// A portal has no surface inputs, so words 2 to 4 get the zero texture and neither edge rounding
// nor displacement is set up. Its P_ENABLED pin controls both the flag bit in word 0 and the
// emitter data, which is why the emitter record hangs on that pin's input.
void ShaderSystem::compilePortalMaterial(ShaderEntry& entry) {
    const uint16_t m = entry.index;
    setNodeWord(m, 0, MATERIAL_PORTAL);
    setNodeWord(m, 2, defaults_.zeroTexture);
    setNodeWord(m, 3, defaults_.zeroTexture);
    setNodeWord(m, 4, defaults_.zeroTexture);
    bindPinBits(entry, 0, P_ENABLED, MATERIAL_FLAG_ENABLED);
    const ShaderUpdateRecord emitter = recordFor(&ShaderSystem::updateEmitterData, entry);
    addDependentUpdate(inputNodeOf(entry.item->asNode(), P_ENABLED), emitter);
    run(emitter);
}

// ---- Pin compilers

uint16_t ShaderSystem::compileBump(ShaderEntry& entry) {
    // The input is compiled first and judged afterwards. The four listed texture types are refused
    // as a bump source even though they compiled; the material then gets neither the index nor the
    // flag. Index and flag must go together, so the flag is set only on the path that returns the
    // index. An input that compiled but has no source node counts as NT_UNKNOWN and is accepted.
    NodePin& pin = pinOf(entry, P_BUMP);
    const uint16_t rc = compileNode(&entry, pinInput(pin), kNoShaderIndex);
    if (rc == kNoShaderIndex) return kNoShaderIndex;
    const Node* source = pin.inputNode();
    const NodeType type = source != nullptr ? source->type() : NT_UNKNOWN;
    if (type == NT_TEX_FLOAT || type == NT_TEX_GAUSSIANSPECTRUM || type == NT_TEX_RGB || type == NT_TEX_RANDOMCOLOR)
        return kNoShaderIndex;
    orNodeWord(entry.index, 0, MATERIAL_FLAG_BUMP);
    return rc;
}

uint16_t ShaderSystem::compileNormalMap(ShaderEntry& entry) {
    // Stricter than compileBump: only a colour image texture can supply normals. Alpha and float
    // images, procedural textures and an input without a source node all give kNoShaderIndex and
    // leave the flag clear.
    NodePin& pin = pinOf(entry, P_NORMAL);
    const uint16_t rc = compileNode(&entry, pinInput(pin), kNoShaderIndex);
    if (rc == kNoShaderIndex) return kNoShaderIndex;
    const Node* source = pin.inputNode();
    if (source == nullptr || source->type() != NT_TEX_IMAGE) return kNoShaderIndex;
    orNodeWord(entry.index, 0, MATERIAL_FLAG_NORMAL_MAP);
    return rc;
}

// Compiles the medium once and shares it: a second material using the same medium node skips the
// block and gets the existing index. An item of another type is marked as yielding the default,
// and its owner stores kNoShaderIndex.
uint16_t ShaderSystem::compileMaterialMedium(ShaderEntry& entry, PinId pin) {
    ShaderEntry* medium = nullptr;
    if (findOrAddEntry(pinInput(pinOf(entry, pin)), medium, false)) {
        const NodeType type = medium->item->isNode() ? medium->item->asNode().type() : NT_UNKNOWN;
        if (type != NT_MED_VOLUME && type != NT_MED_SCATTERING && type != NT_MED_ABSORPTION) {
            medium->yieldsDefault = true;
            return kNoShaderIndex;
        }
        runCompileOperation(*medium, type);
    }
    return resultIndex(medium, kNoShaderIndex);
}

// The owner's word 0 must already be initialised, as the emission flag is added to it here. Media
// use this method too, not just materials.
uint16_t ShaderSystem::compileEmissionPin(ShaderEntry& entry, PinId pin, const ShaderUpdateRecord& record) {
    ShaderEntry* emission = nullptr;
    if (findOrAddEntry(pinInput(pinOf(entry, pin)), emission, false)) {
        const NodeType type = emission->item->isNode() ? emission->item->asNode().type() : NT_UNKNOWN;
        if (type != NT_EMIS_BLACKBODY && type != NT_EMIS_TEXTURE) {
            emission->yieldsDefault = true;
            return kNoShaderIndex;
        }
        runCompileOperation(*emission, type);
    }
    const uint16_t index = resultIndex(emission, kNoShaderIndex);
    // Leaving here also covers an unconnected pin, for which there may be no entry to hang the
    // record on.
    if (index == kNoShaderIndex) return kNoShaderIndex;
    orNodeWord(entry.index, 0, MATERIAL_FLAG_EMISSION);
    // Added whether the emission was compiled now or earlier. Two materials sharing one emission
    // node each hang their own record on it, so one edit updates both.
    emission->updates.push_back(record);
    return index;
}

// Works like compileEmissionPin but touches no flag in the owner's word 0; displacement is
// switched on by the enabled field of the geometry record.
uint16_t ShaderSystem::compileDisplacementPin(ShaderEntry& entry, PinId pin, const ShaderUpdateRecord& record) {
    ShaderEntry* displacement = nullptr;
    if (findOrAddEntry(pinInput(pinOf(entry, pin)), displacement, false)) {
        const NodeType type = displacement->item->isNode() ? displacement->item->asNode().type() : NT_UNKNOWN;
        if (type != NT_DISPLACEMENT) {
            displacement->yieldsDefault = true;
            return kNoShaderIndex;
        }
        runCompileOperation(*displacement, type);
    }
    const uint16_t index = resultIndex(displacement, kNoShaderIndex);
    if (index == kNoShaderIndex) return kNoShaderIndex;
    displacement->updates.push_back(record);
    return index;
}

uint16_t ShaderSystem::compileMixInput(ShaderEntry& entry, PinId pin, uint16_t defaultIndex,
                                       const ShaderUpdateRecord& record) {
    ShaderEntry* child = nullptr;
    const uint16_t index = compileMaterial(pinInput(pinOf(entry, pin)), defaultIndex, child, &record);
    // A mix wired to itself gets its own entry back as the child, and there is then nothing to
    // merge.
    if (child != &entry) mergeUniqueIndices(entry.dirtList, &child->dirtList);
    return index;
}

// An unconnected pin is judged by its own value, and a connected node by its A_VALUE attribute if
// it has one. Any other source counts as non-zero, as its value can vary: a roughness fed by a
// constant 0 gives true, while one fed by an image gives false even if every pixel is black.
bool ShaderSystem::isPinValueZero(const Node& node, PinId pinId) {
    const NodePin& pin = orNull(node.pin(pinId));
    const Node* input = pin.inputNode();
    if (input == nullptr) return pin.getFloat() == 0.0f;
    if (input->attributes().infoSet().positionOf(A_VALUE).has_value())
        return input->attributes().attribute(A_VALUE).getFloat() == 0.0f;
    return false;
}

// ---- Record callbacks

void ShaderSystem::updateMaterialFlags(const ShaderUpdateRecord& record) {
    ShaderEntry* target = record.target;
    if (target == nullptr || target->item == nullptr || !target->geometryRecord || !target->item->isNode()) return;
    const Node& node = target->item->asNode();
    MaterialGeometryRecord& geometry = *target->geometryRecord;
    bool a;
    switch (node.type()) {
        case NT_MAT_GLOSSY: a = isPinValueZero(node, P_ROUGHNESS) && isPinValueZero(node, P_DIFFUSE); break;
        // A diffuse material counts as specular only when it neither reflects nor transmits
        // diffusely and isn't a matte, since a matte has to stay visible to the diffuse path
        // whatever its colours.
        case NT_MAT_DIFFUSE:
            a = isPinValueZero(node, P_DIFFUSE) && isPinValueZero(node, P_TRANSMISSION) &&
                !orNull(node.pin(P_MATTE)).getBool();
            break;
        case NT_MAT_SPECULAR: a = isPinValueZero(node, P_ROUGHNESS); break;
        // Returns at once, because the smooth and opacity steps below don't apply to a portal.
        case NT_MAT_PORTAL: geometry.specularOnly = 1; return;
        default: return;
    }
    geometry.specularOnly = a ? 1 : 0;
    geometry.smooth = hasPin(node, P_SMOOTH) && orNull(node.pin(P_SMOOTH)).getBool() ? 1 : 0;
    // Must follow the assignment above, which it overrides: a glossy material with roughness 0.2
    // gets 0 there, but with opacity 0 light passes straight through and the result is 1.
    if (isPinValueZero(node, P_OPACITY)) geometry.specularOnly = 1;
}

// Writes the emitter part of the geometry record. A portal derives it from P_ENABLED alone, with
// kind 2 and unit power and sampling rate, or zeros when disabled. Other materials read it from
// the node on their emission pin.
void ShaderSystem::updateEmitterData(const ShaderUpdateRecord& record) {
    ShaderEntry* target = record.target;
    if (target == nullptr || target->item == nullptr || !target->geometryRecord || !target->item->isNode()) return;
    Node& node = target->item->asNode();
    EmitterMaterialData& emitter = target->geometryRecord->emitter;
    if (node.type() == NT_MAT_PORTAL) {
        const bool enabled = orNull(node.pin(P_ENABLED)).getBool();
        emitter.kind = enabled ? 2 : 0;
        emitter.power = enabled ? 1.0f : 0.0f;
        emitter.surfaceBrightness = false;
        emitter.samplingRate = enabled ? 1.0f : 0.0f;
        return;
    }
    Node* s = inputNodeOf(node, P_EMISSION);
    if (s == nullptr) return;
    emitter.power = orNull(s->pin(P_POWER)).getFloat();
    emitter.surfaceBrightness = orNull(s->pin(P_SURFACE_BRIGHTNESS)).getBool();
    // With illumination off, kind and sampling rate become 0, but the power and surface brightness
    // read above are kept.
    if (orNull(s->pin(P_ILLUMINATION)).getBool()) {
        emitter.kind = 1;
        emitter.samplingRate = orNull(s->pin(P_SAMPLING_RATE)).getFloat();
    } else {
        emitter.kind = 0;
        emitter.samplingRate = 0.0f;
    }
}

void ShaderSystem::updateEdgeRounding(const ShaderUpdateRecord& record) {
    ShaderEntry* target = record.target;
    if (target == nullptr || target->item == nullptr || !target->geometryRecord || !target->item->isNode()) return;
    target->geometryRecord->edgeRounding = orNull(target->item->asNode().pin(P_EDGES_ROUNDING)).getFloat();
}

namespace {

// The first two rows of the inverse of T(0.5, 0.5, 0) * m * T(-0.5, -0.5, 0), z column dropped.
std::array<float, 6> inverseUvTransform(const Matrix<float>& m) {
    // The work is done in double precision and rounded to float only in the returned values.
    double a[3][4];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = m.m[r][c];
    // Conjugate by the half-unit translation: the translation column becomes t + c - L c, c = (0.5, 0.5, 0).
    for (int r = 0; r < 3; ++r) {
        const double centre = r < 2 ? 0.5 : 0.0;
        // Makes scaling and rotation act about the image centre. With a u scale of 2 and no
        // offset, the column becomes 0 + 0.5 - 2 * 0.5 = -0.5, so u maps to 2u - 0.5 and u = 0.5
        // stays in place.
        a[r][3] = a[r][3] + centre - (a[r][0] * 0.5 + a[r][1] * 0.5);
    }
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // A transform that can't be inverted, such as one with a u scale of 0, would divide by zero
    // below. It is replaced by the identity, as is one whose determinant is infinite or NaN.
    if (det == 0.0 || !std::isfinite(det)) return {1, 0, 0, 0, 1, 0};
    // The inverse is the transposed cofactor matrix divided by the determinant, which is why the
    // row and column indices appear swapped.
    double inv[3][3];
    inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    double t[2];
    // The inverse's translation is minus the inverted 3 x 3 part applied to the translation. For
    // the u scale of 2 above it is -(0.5 * -0.5) = 0.25, so u maps back as 0.5u + 0.25.
    for (int r = 0; r < 2; ++r) t[r] = -(inv[r][0] * a[0][3] + inv[r][1] * a[1][3] + inv[r][2] * a[2][3]);
    // Two rows of three, each with the u factor, the v factor and the offset; the z factors are
    // left out.
    return {static_cast<float>(inv[0][0]), static_cast<float>(inv[0][1]), static_cast<float>(t[0]),
            static_cast<float>(inv[1][0]), static_cast<float>(inv[1][1]), static_cast<float>(t[1])};
}

}  // namespace

// Resets the data first and sets enabled last, so that each early return below leaves the material
// without displacement instead of with a half-filled record from an earlier state.
void ShaderSystem::updateDisplacementData(const ShaderUpdateRecord& record) {
    ShaderEntry* target = record.target;
    if (target == nullptr || target->item == nullptr || !target->geometryRecord || !target->item->isNode()) return;
    DisplacementMaterialData& d = target->geometryRecord->displacement;
    d.reset();
    Node* s = inputNodeOf(target->item->asNode(), P_DISPLACEMENT);
    if (s == nullptr) return;
    // Displacement needs pixels to read, so the chain must be material, displacement node, image
    // texture. A procedural or constant texture on the displacement node ends here.
    Node* t = inputNodeOf(*s, P_TEXTURE);
    if (t == nullptr || !isImageTexture(t->type())) return;
    d.image = t->attributes().attribute(A_BUFFER).getByteArray();
    if (!d.image || d.image->empty()) return;
    d.imageSize = t->attributes().attribute(A_SIZE).getInt2();
    d.imageType = t->attributes().attribute(A_TYPE).getInt();
    d.invert = orNull(t->pin(P_INVERT)).getBool();
    d.alphaImage = t->type() == NT_TEX_ALPHAIMAGE;
    d.amount = orNull(s->pin(P_AMOUNT)).getFloat();
    d.levelOfDetail = orNull(s->pin(P_LEVEL_OF_DETAIL)).getInt();
    const float black = orNull(s->pin(P_BLACK_LEVEL)).getFloat();
    // Shifts the surface so that the black level lies at zero height. With black level 0.2 and
    // amount 0.1 the offset is -0.02; for an inverted image the level becomes 0.8 and the offset
    // -0.08.
    d.offset = -((d.invert ? 1.0f - black : black) * d.amount);
    d.uvTransform = inverseUvTransform(orNull(t->pin(P_TRANSFORM)).getMatrix());
    d.enabled = true;
}

// Combines the geometry records of both children, so they must be up to date before this runs. The
// totals are reset first, as the loop adds to them and a repeated run would otherwise count the
// children twice.
void ShaderSystem::updateMixData(const ShaderUpdateRecord& record) {
    ShaderEntry* target = record.target;
    if (target == nullptr || target->item == nullptr || !target->geometryRecord || !target->item->isNode()) return;
    MaterialGeometryRecord& mix = *target->geometryRecord;
    mix.emitter = EmitterMaterialData{};
    // Starts at 1 because the loop combines with AND: the mix is specular only if each child that
    // takes part is.
    mix.specularOnly = 1;
    mix.smooth = 1;
    mix.edgeRounding = 0.0f;
    Node& node = target->item->asNode();
    const PinId pins[2] = {P_MATERIAL1, P_MATERIAL2};
    for (int k = 0; k < 2; ++k) {
        // Words 2 and 3 hold the two children in pin order, so k selects both the word and the
        // pin. A child without an index, an entry or a geometry record is passed over.
        if (nodeWord(target->index, 2 + k) == kNoShaderIndex) continue;
        const ShaderEntry* child = entryOf(inputNodeOf(node, pins[k]));
        if (child == nullptr || !child->geometryRecord) continue;
        const MaterialGeometryRecord& c = *child->geometryRecord;
        // The first child with a non-zero kind decides, so P_MATERIAL1 takes precedence over
        // P_MATERIAL2.
        if (mix.emitter.kind == 0) mix.emitter.kind = c.emitter.kind;
        mix.emitter.power += c.emitter.power;
        mix.emitter.surfaceBrightness = mix.emitter.surfaceBrightness || c.emitter.surfaceBrightness;
        mix.emitter.samplingRate += c.emitter.samplingRate;
        mix.specularOnly &= c.specularOnly;
        mix.smooth |= c.smooth;
        mix.edgeRounding = std::max(mix.edgeRounding, c.edgeRounding);
    }
    // Turns the sums into an even average, whatever the mix amount: powers of 10 and 4 add up to
    // 14 and give 7. The divisor stays 2 when only one child contributed.
    mix.emitter.power *= 0.5f;
    mix.emitter.samplingRate *= 0.5f;
}

}  // namespace Veltra
