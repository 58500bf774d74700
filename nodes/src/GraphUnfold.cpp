// Automatic layout of a graph's items in layers, data flowing downward.
#include <algorithm>
#include <map>
#include <vector>

#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NodeSize.h"

namespace Veltra {

namespace {

using DepthMap = std::map<const NodeItem*, uint64_t, ItemIdLess>;

uint64_t itemDepth(const NodeItem* item, DepthMap& memo);

// 0 when the node feeds nothing, else 1 plus the largest depth of what it feeds.
uint64_t feedDepth(const Node& node, DepthMap& memo) {
    if (node.destinations().empty()) return 0;
    uint64_t deepest = 0;
    for (const NodePin* pin : node.destinations()) {
        const Node& target = pin->node();
        const NodeItem* counted = &target;
        if (target.isInputLinker() && target.owner() != nullptr && !target.owner()->isPin())
            counted = target.owner()->asGraph();
        deepest = std::max(deepest, itemDepth(counted, memo));
    }
    return deepest + 1;
}

uint64_t itemDepth(const NodeItem* item, DepthMap& memo) {
    if (auto it = memo.find(item); it != memo.end()) return it->second;
    uint64_t depth = 0;
    if (item->isNode()) {
        const Node& node = static_cast<const Node&>(*item);
        if (!node.isOutputLinker()) depth = feedDepth(node, memo);
    } else {
        for (const Node* linker : static_cast<const NodeGraph&>(*item).outputLinkers())
            depth = std::max(depth, feedDepth(*linker, memo));
    }
    memo[item] = depth;
    return depth;
}

struct UnfoldEntry;

struct UnfoldEdge {
    UnfoldEntry* destination;
    int32_t pinIndex;
    int32_t outputIndex;
};

struct UnfoldEntry {
    NodeItem* item = nullptr;
    uint64_t layer = 0;
    int32_t inputs = 0;
    int32_t outputs = 0;
    Vec2<float> size{0, 0};
    Vec2<float> position{0, 0};
    std::vector<UnfoldEdge> edges;
    float target = 0;
    float weight = 0;
};

using Layer = std::vector<UnfoldEntry*>;

constexpr float kLayerGap = 80.0f;
constexpr float kBoxGap = 10.0f;

void sortByX(Layer& layer) {
    std::stable_sort(layer.begin(), layer.end(),
                     [](const UnfoldEntry* a, const UnfoldEntry* b) { return a->position.x < b->position.x; });
}

void placeLeftToRight(Layer& layer, float y) {
    float left = 0;
    for (UnfoldEntry* e : layer) {
        e->position = {left + e->size.x / 2, y};
        left += e->size.x + kLayerGap;
    }
}

// The weighted mean of the places that put each output straight above the pin it feeds.
void computeTarget(UnfoldEntry& m) {
    double sum = 0;
    double weights = 0;
    const float outputs = static_cast<float>(m.outputs + 1);
    for (const UnfoldEdge& e : m.edges) {
        const UnfoldEntry& d = *e.destination;
        if (m.layer <= d.layer) continue;
        const float pinX = d.position.x - d.size.x / 2 +
                           static_cast<float>(e.pinIndex + 1) * d.size.x / static_cast<float>(d.inputs + 1);
        const float outX =
            m.position.x - m.size.x / 2 + static_cast<float>(e.outputIndex + 1) * m.size.x / outputs;
        const double w = 1.0 / static_cast<double>(m.layer - d.layer);
        sum += w * (pinX - outX);
        weights += w;
    }
    if (weights <= 0) {
        m.target = m.position.x;
        m.weight = 0.001f;
        return;
    }
    m.target = m.position.x + static_cast<float>(sum / weights);
    m.weight = static_cast<float>(weights);
}

// Keeps the layer's order and at least kBoxGap between boxes, each block at the weighted mean of its wishes.
void removeOverlaps(Layer& layer) {
    if (layer.empty()) return;
    layer[0]->position.x = layer[0]->target;
    for (size_t j = 1; j < layer.size(); ++j) {
        UnfoldEntry* current = layer[j];
        current->position.x = current->target;
        double weights = current->weight;
        double offsets = 0;
        double shift = 0;
        size_t b = j;
        while (b > 0) {
            UnfoldEntry* block = layer[b];
            UnfoldEntry* q = layer[b - 1];
            const double leftEdge = block->position.x - block->size.x / 2 - kBoxGap;
            if (shift >= (q->position.x + q->size.x / 2) - leftEdge) break;
            q->position.x = static_cast<float>(leftEdge - q->size.x / 2);
            weights += q->weight;
            offsets += (q->target - q->position.x) * q->weight;
            shift = offsets / weights;
            --b;
        }
        layer[b]->position.x += static_cast<float>(shift);
        for (size_t k = b + 1; k <= j; ++k) {
            const UnfoldEntry* previous = layer[k - 1];
            layer[k]->position.x = previous->position.x + previous->size.x / 2 + kBoxGap + layer[k]->size.x / 2;
        }
    }
}

int32_t indexIn(const std::vector<Node*>& list, const Node* node) {
    const auto it = std::find(list.begin(), list.end(), node);
    return it == list.end() ? 0 : static_cast<int32_t>(it - list.begin());
}

}  // namespace

void NodeGraph::itemsByOutputDepth(std::vector<std::vector<NodeItem*>>& layers) const {
    layers.clear();
    DepthMap memo;
    for (const auto& [item, linkerIndex] : items_) {
        const uint64_t depth = itemDepth(item, memo);
        if (layers.size() <= depth) layers.resize(depth + 1);
        layers[depth].push_back(item);
    }
}

void NodeGraph::unfoldRecursive() {
    if (!isInspectable() || items_.empty()) return;
    for (const auto& [item, linkerIndex] : items_)
        if (item->isGraph()) static_cast<NodeGraph*>(item)->unfoldRecursive();
    unfold();
}

void NodeGraph::unfold() {
    if (!isInspectable() || items_.empty()) return;
    std::vector<std::vector<NodeItem*>> depths;
    itemsByOutputDepth(depths);

    std::map<const NodeItem*, UnfoldEntry, ItemIdLess> entries;
    std::vector<Layer> layers(depths.size());
    bool hasInputLinkers = false;
    for (size_t i = 0; i < depths.size(); ++i) {
        for (NodeItem* item : depths[i]) {
            UnfoldEntry& e = entries[item];
            e.item = item;
            e.layer = i;
            e.size = nodeItemDefaultSize(*item);
            e.position = item->position();
            if (item->isNode() && static_cast<Node*>(item)->isInputLinker())
                hasInputLinkers = true;
            else
                layers[i].push_back(&e);
        }
    }
    if (hasInputLinkers) {
        if (!layers.back().empty()) layers.emplace_back();
        for (Node* linker : inputLinkers_) {
            UnfoldEntry& e = entries.at(linker);
            e.layer = layers.size() - 1;
            layers.back().push_back(&e);
        }
    }
    if (!outputLinkers_.empty()) {
        Layer bottom;
        for (Node* linker : outputLinkers_) bottom.push_back(&entries.at(linker));
        for (UnfoldEntry* e : layers[0])
            if (std::find(outputLinkers_.begin(), outputLinkers_.end(), e->item) == outputLinkers_.end())
                bottom.push_back(e);
        layers[0] = std::move(bottom);
    }

    // Inputs, outputs and the edge from each source to the pins it feeds.
    auto addEdge = [&](const NodePin& pin, UnfoldEntry& destination, int32_t pinIndex) {
        if (pin.ownedItem() != nullptr || pin.source() == nullptr) return;
        const Node* x = pin.source();
        const NodeItem* source = x;
        int32_t output = 0;
        if (x->isOutputLinker() && x->owner() != nullptr && !x->owner()->isPin()) {
            const NodeGraph* owner = x->owner()->asGraph();
            source = owner;
            output = indexIn(owner->outputLinkers(), x);
        }
        if (auto it = entries.find(source); it != entries.end())
            it->second.edges.push_back({&destination, pinIndex, output});
    };
    for (auto& [key, e] : entries) {
        if (e.item->isNode()) {
            Node& node = static_cast<Node&>(*e.item);
            e.inputs = static_cast<int32_t>(node.pinCount());
            e.outputs = node.outputType() != PT_UNKNOWN ? 1 : 0;
        } else {
            NodeGraph& graph = static_cast<NodeGraph&>(*e.item);
            e.inputs = static_cast<int32_t>(graph.inputLinkers().size());
            e.outputs = static_cast<int32_t>(graph.outputLinkers().size());
        }
    }
    for (auto& [key, e] : entries) {
        if (e.item->isNode()) {
            Node& node = static_cast<Node&>(*e.item);
            if (node.isInputLinker()) continue;
            for (uint32_t k = 0; k < node.staticPinCount(); ++k) addEdge(node.staticPins()[k], e, static_cast<int32_t>(k));
            for (uint32_t k = 0; k < node.dynPinCount(); ++k)
                addEdge(*node.dynamicPins()[k], e, static_cast<int32_t>(node.staticPinCount() + k));
        } else {
            NodeGraph& graph = static_cast<NodeGraph&>(*e.item);
            for (size_t k = 0; k < graph.inputLinkers().size(); ++k) {
                Node* linker = graph.inputLinkers()[k];
                auto position = linker->staticPins().infoSet().positionOf(P_INPUT);
                if (position && *position < linker->staticPinCount())
                    addEdge(linker->staticPins()[*position], e, static_cast<int32_t>(k));
            }
        }
    }

    for (Layer& layer : layers) sortByX(layer);
    const float rowHeight = nodeItemDefaultSize(*this).y;
    const size_t n = layers.size();
    auto layerY = [&](size_t i) { return static_cast<float>(n - 1 - i) * 4.0f * rowHeight; };
    placeLeftToRight(layers[0], layerY(0));
    for (size_t i = 1; i < n; ++i) {
        Layer& layer = layers[i];
        if (i == n - 1 && hasInputLinkers) {
            placeLeftToRight(layer, layerY(i));
        } else {
            for (UnfoldEntry* e : layer) {
                computeTarget(*e);
                e->position = {e->target, layerY(i)};
            }
            sortByX(layer);
        }
        for (UnfoldEntry* e : layer) computeTarget(*e);
        removeOverlaps(layer);
    }

    double sumX = 0;
    double sumY = 0;
    for (const auto& [key, e] : entries) {
        sumX += e.position.x;
        sumY += e.position.y;
    }
    const double count = static_cast<double>(items_.size());
    const Vec2<float> mean{static_cast<float>(sumX / count), static_cast<float>(sumY / count)};
    for (auto& [key, e] : entries) e.item->setPosition({e.position.x - mean.x, e.position.y - mean.y});
}

}  // namespace Veltra
