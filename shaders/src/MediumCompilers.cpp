// Participating media: an absorption, scattering or volume medium becomes the medium entry its owner stores
// and an extension entry the medium points to (step length, colours, and a volume medium's ramps). The
// absorption, scattering and inversion bits of the flag word are owned by one update record, which runs after
// the compile and after every edit of the pins it reads.
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

// The bits updateMediumFlags may replace. Other bits of the same word, such as the volume flag,
// belong to other steps and must survive its writes.
constexpr uint16_t kOwnedFlags = MEDIUM_FLAG_ABSORPTION | MEDIUM_FLAG_SCATTERING | MEDIUM_FLAG_INVERT_ABSORPTION;

// The pin, or null without a report when the node type has none.
const NodePin* optionalPin(const Node& node, PinId id) {
    const auto position = node.staticPins().infoSet().positionOf(id);
    // The position is checked against the number of static pins too, so that the access below
    // stays within the node's pins.
    if (!position || *position >= node.staticPinCount()) return nullptr;
    return &node.staticPins()[*position];
}

bool anyComponentOtherThan(const Vec3<float>& v, float x) { return v.x != x || v.y != x || v.z != x; }

}  // namespace

// Word 0 is cleared before the flag record runs, because updateMediumFlags keeps whatever bits it
// doesn't own.
void ShaderSystem::compileAbsorptionMedium(ShaderEntry& entry) {
    const uint16_t m = entry.index;
    Node& node = entry.item->asNode();
    setNodeWord(m, 0, 0);
    // Word 8 and mask 0: the inputs leave the flag word to updateMediumFlags.
    setNodeWord(m, 1, compileInputPin(entry, P_ABSORPTION, defaults_.absorptionTexture, 8, 0, 0.0f));
    setNodeWord(m, 2, addFloatValue(pinInput(pinOf(node, P_SCALE)), defaults_.mediumScale));
    const ShaderUpdateRecord flags = recordFor(&ShaderSystem::updateMediumFlags, entry);
    // These are the pins of this medium that updateMediumFlags reads; one left out would leave its
    // flag stale after an edit. The record is also added to the entry's own updates.
    for (PinId pin : {P_INVERT_ABSORPTION, P_ABSORPTION}) addPinDependency(entry, pin, flags);
    entry.updates.push_back(flags);
    run(flags);
    // The extension entry is reached only through word 6 of the medium. The absorption pin is
    // compiled twice, as a texture for word 1 of the medium and as a colour for word 4 of the
    // extension.
    const uint16_t e = nodes_.append(ShaderNode::empty(), entry.item);
    setNodeWord(m, 6, e);
    setNodeWord(e, 3, addFloatValue(pinInput(pinOf(node, P_RAYMARCH_STEP_LENGTH)), defaults_.rayMarchStepLength));
    setNodeWord(e, 4, compileColorPin(entry, P_ABSORPTION, defaults_.absorptionColor, 8, 0, 0.0f));
}

void ShaderSystem::compileScatteringMedium(ShaderEntry& entry) {
    const uint16_t m = entry.index;
    Node& node = entry.item->asNode();
    setNodeWord(m, 0, 0);
    setNodeWord(m, 1, compileInputPin(entry, P_ABSORPTION, defaults_.absorptionTexture, 8, 0, 0.0f));
    setNodeWord(m, 2, addFloatValue(pinInput(pinOf(node, P_SCALE)), defaults_.mediumScale));
    setNodeWord(m, 3, compileInputPin(entry, P_SCATTERING, defaults_.scatteringTexture, 8, 0, 0.0f));
    // The record has no callback since a medium keeps no emitter data. The call may still set the
    // emission flag in word 0, which the flag update at the end preserves.
    setNodeWord(m, 4, compileEmissionPin(entry, P_EMISSION, ShaderUpdateRecord{}));

    // The phase node gets no entry of its own here; only the value of its scattering direction
    // goes into word 5. The system therefore observes the node directly to learn of its deletion
    // or of changed connections.
    NodeItem* phase = resolveObserved(pinInput(pinOf(node, P_PHASE)));
    if (phase != nullptr && phase->isNode()) {
        if (ChangeManager* changes = AppServices::changeManager())
            changes->observeItem(phase, this, ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED, nullptr);
        Node& phaseNode = phase->asNode();
        setNodeWord(m, 5, addFloatValue(pinInput(pinOf(phaseNode, P_SCATTERING_DIRECTION)), kNoShaderIndex));
    } else {
        // Without a phase node the direction is the shared zero value, meaning no preferred
        // direction.
        setNodeWord(m, 5, defaults_.zeroTextureValue);
    }

    const uint16_t e = nodes_.append(ShaderNode::empty(), entry.item);
    setNodeWord(m, 6, e);
    setNodeWord(e, 4, compileColorPin(entry, P_ABSORPTION, defaults_.absorptionColor, 8, 0, 0.0f));
    setNodeWord(e, 5, compileColorPin(entry, P_SCATTERING, defaults_.scatteringColor, 8, 0, 0.0f));
    setNodeWord(e, 3, addFloatValue(pinInput(pinOf(node, P_RAYMARCH_STEP_LENGTH)), defaults_.rayMarchStepLength));
    const ShaderUpdateRecord flags = recordFor(&ShaderSystem::updateMediumFlags, entry);
    for (PinId pin : {P_INVERT_ABSORPTION, P_ABSORPTION, P_SCATTERING}) addPinDependency(entry, pin, flags);
    entry.updates.push_back(flags);
    run(flags);
}

// A volume is a scattering medium with three ramps added. The base compile has to come first: it
// clears word 0, which would erase the volume flag, and it stores in word 6 the extension entry
// that receives the ramps in words 0 to 2, which it leaves free.
void ShaderSystem::compileVolumeMedium(ShaderEntry& entry) {
    compileScatteringMedium(entry);
    const uint16_t m = entry.index;
    orNodeWord(m, 0, MEDIUM_FLAG_VOLUME);
    const uint16_t e = nodeWord(m, 6);
    setNodeWord(e, 0, compileVolumeRampPin(entry, P_ABSORPTION_RAMP));
    setNodeWord(e, 1, compileVolumeRampPin(entry, P_SCATTERING_RAMP));
    setNodeWord(e, 2, compileVolumeRampPin(entry, P_EMISSION_RAMP));
}

// Works out the three owned bits from the current pins, for all the medium types alike.
void ShaderSystem::updateMediumFlags(const ShaderUpdateRecord& record) {
    if (record.target == nullptr || record.target->item == nullptr || !record.target->item->isNode()) return;
    Node& node = record.target->item->asNode();
    const uint16_t m = record.target->index;
    const bool inverted = pinOf(node, P_INVERT_ABSORPTION).getBool();
    const NodePin& absorption = pinOf(node, P_ABSORPTION);
    // The colour that absorbs nothing is 0, or 1 when inverted. With inversion on, (1, 1, 1) gives
    // no absorption and (1, 1, 0.5) does. An absorption pin without an input node never sets the
    // bit.
    const bool absorbs =
        absorption.inputNode() != nullptr && anyComponentOtherThan(absorption.getFloat3(), inverted ? 1.0f : 0.0f);
    bool scatters = false;
    // Looked up as optional because absorption media share this callback and may not have the pin.
    const NodePin* scattering = optionalPin(node, P_SCATTERING);
    if (scattering != nullptr && pinInput(*scattering) != nullptr) {
        const Node* source = scattering->inputNode();
        const NodeType type = source != nullptr ? source->type() : NT_UNKNOWN;
        // A constant colour or float must have a non-zero component to count as scattering. Any
        // other source is taken to scatter without looking at its value, which can vary through
        // the volume.
        scatters = (type != NT_TEX_RGB && type != NT_TEX_FLOAT) || anyComponentOtherThan(scattering->getFloat3(), 0.0f);
    }
    const uint16_t word = nodeWord(m, 0);
    const uint16_t flags = static_cast<uint16_t>((absorbs ? MEDIUM_FLAG_ABSORPTION : 0) |
                                                 (scatters ? MEDIUM_FLAG_SCATTERING : 0) |
                                                 (inverted ? MEDIUM_FLAG_INVERT_ABSORPTION : 0));
    // Replaces the owned bits and carries the rest over. The word is written only if it differs,
    // so an edit that changes no flag leaves the entry untouched.
    const uint16_t updated = static_cast<uint16_t>(flags | (word & ~kOwnedFlags));
    if (updated != word) setNodeWord(m, 0, updated);
}

}  // namespace Veltra
