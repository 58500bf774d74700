// The render target and render settings node classes: unique render target names, the conversions of
// older scenes, creators and destructors.
#include "nodetypes/nodes/RenderSettingsNodes.h"

#include <optional>
#include <regex>
#include <vector>

#include "NodeAccess.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NodeSize.h"
#include "nodes/NullObjects.h"
#include "nodes/Upgrade.h"

namespace Veltra {

namespace {

// Trailing counter groups such as " (2)" or "(1) (4)"; compiled on first use and kept. Null when the
// expression does not compile, in which case names are used unstripped.
const std::regex* trailingCounters() {
    static const std::optional<std::regex> expression = []() -> std::optional<std::regex> {
        try {
            return std::regex("((\\s)*\\(\\d+\\))+$", std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            return std::nullopt;
        }
    }();
    return expression ? &*expression : nullptr;
}

// The old pin of that id, or null when the old pins lack it (absent pins are simply not found).
using nodeaccess::findOldPin;

}  // namespace

bool renderTargetNameExists(const RootNodeGraph* root, const std::string& name) {
    if (root == nullptr) return false;
    std::vector<Node*> targets;
    root->findNodes(NT_RENDERTARGET, targets, true);
    for (const Node* target : targets)
        if (target->name() == name) return true;
    return false;
}

std::string makeUniqueRenderTargetName(const NodeItemOwner* owner, const std::string& requested) {
    const NodeItemOwner& home = owner != nullptr ? *owner : *NullNodeGraph::instance().asOwner();
    const RootNodeGraph* root = home.ownerItem().rootGraph();
    if (!requested.empty() && !renderTargetNameExists(root, requested)) return requested;

    std::string base = requested;
    if (const std::regex* counters = trailingCounters()) base = std::regex_replace(requested, *counters, "");
    if (base.empty()) base = "Render target";

    std::string candidate = base;
    for (uint32_t counter = 2; renderTargetNameExists(root, candidate); ++counter)
        candidate = base + " (" + std::to_string(counter) + ")";
    return candidate;
}

RenderTargetNode::RenderTargetNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name,
                                   bool createDefault, Vec2<float> position)
    : Node(info, owner, makeUniqueRenderTargetName(owner, name), createDefault, position) {}

RenderTargetNode::~RenderTargetNode() = default;

void RenderTargetNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                               UpgradeContext& /*context*/) {
    if (oldVersion > 3000012) return;
    NodePin* old = findOldPin(oldPins, P_RESOLUTION);
    NodePin* film = pin(P_FILM_SETTINGS);
    if (film == nullptr) return;

    if (old != nullptr && old->ownedItem() != nullptr) {
        Node* settings = film->inputNode();
        if (settings == nullptr) {
            NodeItem* created = film->createDefaultInput(0);
            settings = created != nullptr && created->isNode() ? &created->asNode() : nullptr;
        }
        if (settings == nullptr) return;
        if (NodePin* resolution = settings->pin(P_RESOLUTION)) resolution->copyItem(old->ownedItem(), 0, nullptr, false);
        return;
    }
    if (old == nullptr || old->source() == nullptr) {
        film->connectTo(nullptr, 0);
        return;
    }

    // The film settings node sits 30 units above this node, where its pin is when the pins are spread evenly.
    const Vec2<float> size = nodeItemDefaultSize(*this);
    const std::optional<uint32_t> filmPosition = staticPins().infoSet().positionOf(P_FILM_SETTINGS);
    const float k = 1.0f + (filmPosition ? static_cast<float>(*filmPosition) : 0.0f);
    const float n = static_cast<float>(pinCount());
    const Vec2<float> at{position().x - size.x / 2 + k * size.x / (n + 1), position().y - size.y / 2 - 30};
    NodeItemOwner* home = owner() != nullptr ? owner() : NullNodeGraph::instance().asOwner();
    Node* settings = home->createNode(NT_FILM_SETTINGS, 0, "", false, true, at);
    if (settings == nullptr) return;
    film->connectTo(settings, 0);
    if (NodePin* resolution = settings->pin(P_RESOLUTION)) resolution->connectTo(old->source(), 0);
}

NodeItem* RenderTargetNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<RenderTargetNode>(info, owner, name, configurePins, position);
}

RenderPassesNode::~RenderPassesNode() = default;

void RenderPassesNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                               UpgradeContext& /*context*/) {
    if (oldVersion > 3000000) return;
    const NodePin* old = findOldPin(oldPins, P_ALPHA_SHADOWS);
    if (old == nullptr) return;
    if (NodePin* aoAlphaShadows = pin(P_AO_ALPHA_SHADOWS)) aoAlphaShadows->setBool(old->getBool(), 0, false);
}

NodeItem* RenderPassesNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<RenderPassesNode>(info, owner, name, configurePins, position);
}

RenderLayerNode::~RenderLayerNode() = default;

void RenderLayerNode::upgrade(uint32_t /*oldVersion*/, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                              UpgradeContext& /*context*/) {
    const NodePin* old = findOldPin(oldPins, P_VISIBILITY_ONLY);
    if (old == nullptr) return;
    // Visibility only meant "Hide inactive layers" (1); otherwise "Normal" (0).
    if (NodePin* mode = pin(P_MODE)) mode->setInt(old->getBool() ? 1 : 0, 0, false);
}

NodeItem* RenderLayerNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<RenderLayerNode>(info, owner, name, configurePins, position);
}

AnimationSettingsNode::~AnimationSettingsNode() = default;

NodeItem* AnimationSettingsNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<AnimationSettingsNode>(info, owner, name, configurePins, position);
}

FilmSettingsNode::~FilmSettingsNode() = default;

NodeItem* FilmSettingsNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<FilmSettingsNode>(info, owner, name, configurePins, position);
}

PostprocNode::~PostprocNode() = default;

NodeItem* PostprocNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                               bool configurePins, Vec2<float> position) {
    return constructNode<PostprocNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
