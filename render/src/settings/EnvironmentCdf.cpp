// The environment distribution tracker.
#include "render/settings/EnvironmentCdf.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "ChangeTests.h"

namespace Veltra {

namespace {

constexpr uint32_t kFinalNodeMask = ITEM_DELETE | ITEM_VALUE_CHANGED;
using changetests::kLinkerMask;

Vec2<int> readSizeAttribute(Node& texture) {
    AttributeSet& attributes = texture.attributes();
    std::optional<uint32_t> index = attributes.infoSet().positionOf(A_SIZE);
    if (!index) return {0, 0};
    return attributes.attributeIx(*index).getInt2();
}

std::atomic<EnvironmentCdf::ImageSizeReader> imageSizeReader{&readSizeAttribute};

NodeItem* pinInput(NodePin* pin) {
    if (pin == nullptr) return nullptr;
    return pin->ownedItem() != nullptr ? pin->ownedItem() : static_cast<NodeItem*>(pin->source());
}

// Observes the input chain of the pin; returns the node the chain ends in, or null.
Node* observePin(NodePin* pin, NodeItemObserver* observer) {
    NodeItem* start = pinInput(pin);
    ChangeManager* changes = AppServices::changeManager();
    if (start == nullptr || changes == nullptr) return nullptr;
    NodeItem* last = nullptr;
    changes->observeThroughLinkers(start, last, observer, kFinalNodeMask, nullptr, observer, kLinkerMask, nullptr);
    return last != nullptr && last->isNode() ? static_cast<Node*>(last) : nullptr;
}

float pinFloat(Node& node, PinId id) {
    NodePin* pin = node.pin(id);
    return pin != nullptr ? pin->getFloat() : 0.0f;
}

}  // namespace

void EnvironmentCdf::setImageSizeReader(ImageSizeReader reader) {
    imageSizeReader.store(reader != nullptr ? reader : &readSizeAttribute);
}

Vec2<int> clampedCdfResolution(Vec2<int> imageSize) {
    return {std::clamp(imageSize.x, 0, EnvironmentCdf::kMaxWidth), std::clamp(imageSize.y, 0, EnvironmentCdf::kMaxHeight)};
}

EnvironmentCdf::~EnvironmentCdf() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void EnvironmentCdf::update(Node* environment, uint64_t stamp) {
    if (changed_) {
        changed_ = false;
        environmentNode_ = nullptr;
    }
    Node* texture = nullptr;
    if (environment != nullptr) {
        NodePin* pin = environment->pin(P_TEXTURE);
        texture = pin != nullptr ? pin->inputNode() : nullptr;
    } else {
        environmentNode_ = nullptr;
    }
    if (environment == environmentNode_ && texture == textureNode_) return;
    if (texture != nullptr && qualify(texture)) {
        textureNode_ = texture;
        environmentNode_ = environment;
        sourceStamp_ = stamp;
        if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
        observeInputs(this);
        return;
    }
    reset();
}

bool EnvironmentCdf::qualify(Node* texture) {
    const NodeType type = texture->type();
    if (type != NT_TEX_IMAGE && type != NT_TEX_FLOATIMAGE && type != NT_TEX_ALPHAIMAGE) return false;
    if (pinFloat(*texture, P_POWER) == 0.0f) {
        resolution_ = {0, 0};
        return true;
    }
    resolution_ = clampedCdfResolution(imageSizeReader.load()(*texture));
    return true;
}

void EnvironmentCdf::observeInputs(NodeItemObserver* observer) {
    if (environmentNode_ == nullptr) return;
    observePin(environmentNode_->pin(P_IMPORTANCE_SAMPLING), observer);
    if (textureNode_ == nullptr) return;
    observePin(environmentNode_->pin(P_TEXTURE), observer);
    if (pinFloat(*textureNode_, P_POWER) != 0.0f) {
        observePin(textureNode_->pin(P_GAMMA), observer);
        observePin(textureNode_->pin(P_TRANSFORM), observer);
        Node* projection = observePin(textureNode_->pin(P_PROJECTION), observer);
        if (projection != nullptr && projection->pin(P_TRANSFORM) != nullptr)
            observePin(projection->pin(P_TRANSFORM), observer);
    } else {
        observePin(textureNode_->pin(P_POWER), observer);
    }
}

void EnvironmentCdf::reset() {
    textureNode_ = nullptr;
    environmentNode_ = nullptr;
    resolution_ = {0, 0};
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void EnvironmentCdf::onNodeItemChange(const ChangeEvent& event, void*) {
    if (textureNode_ == nullptr || environmentNode_ == nullptr) return;
    if (event.type == ITEM_DELETE && (event.item == static_cast<NodeItem*>(textureNode_) ||
                                      event.item == static_cast<NodeItem*>(environmentNode_))) {
        reset();
        return;
    }
    if (qualify(textureNode_)) changed_ = true;
}

}  // namespace Veltra
