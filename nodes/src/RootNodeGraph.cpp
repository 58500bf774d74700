// The root graph of a tree of items: the process-wide list of root graphs, the tree's scene version and
// animation time, and the conversion of a tree loaded from an older scene version.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ModelServices.h"
#include "foundation/Log.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/Upgrade.h"

namespace Veltra {

namespace {

const NodeGraphInfo rootDescription(GT_STANDARD, PT_UNKNOWN, "", "Root", 26, 0, nullptr, nullptr, 0);

// Every live root graph in order of construction. Never destroyed, so that root graphs destroyed late at
// exit still find it.
struct RootGraphList {
    juce::CriticalSection lock;  // recursive
    // Raw pointers that the list does not own: the constructor adds a graph and the destructor
    // takes it out again.
    std::vector<RootNodeGraph*> graphs;
};

RootGraphList& rootGraphList() {
    static RootGraphList* const list = new RootGraphList;
    return *list;
}

// Calls the function with every animator in the item and in what it owns.
template <typename Function>
void forEachAnimator(NodeItem& item, const Function& function) {
    AttributeSet& attributes = item.attributes();
    for (uint32_t i = 0; i < attributes.count(); ++i)
        if (const RefPtr<AttributeAnimator>& animator = attributes.attributeIx(i).animator()) function(animator);
    if (item.isNode()) {
        const Node& node = static_cast<const Node&>(item);
        for (uint32_t i = 0; i < node.pinCount(); ++i)
            if (NodeItem* owned = node.pinIx(i)->ownedItem()) forEachAnimator(*owned, function);
    } else {
        for (const auto& entry : static_cast<const NodeGraph&>(item).items()) forEachAnimator(*entry.first, function);
    }
}

}  // namespace

const NodeGraphInfo& rootGraphInfo() { return rootDescription; }

RootNodeGraph::RootNodeGraph(Project* project) : RootNodeGraph(rootGraphInfo(), project) {}

RootNodeGraph::RootNodeGraph(const NodeGraphInfo& info, Project* project)
    : RootNodeGraph(info, info.defaultName, kCurrentSceneVersion) {
    project_ = project;
}

// Both other constructors end up here, so this is the one place where a new graph enters the list.
// The callback handed to animators_ captures this and is therefore tied to the address of the
// graph.
RootNodeGraph::RootNodeGraph(const NodeGraphInfo& info, const std::string& name, uint32_t version)
    : NodeGraph(info, name, version), animators_([this] { events::animationIntervalChanged(*this); }) {
    enterList();
}

RootNodeGraph::~RootNodeGraph() {
    setBeingDeleted();
    // The items forget their animators here while the registry still exists.
    clear(false);
    events::itemDeleted(*this);
    // The lock is taken just for the removal, so clear() and the itemDeleted event above run
    // without it. Until the removal the graph can still be found through allRootGraphs().
    RootGraphList& list = rootGraphList();
    const juce::ScopedLock lock(list.lock);
    if (auto it = std::find(list.graphs.begin(), list.graphs.end(), this); it != list.graphs.end())
        list.graphs.erase(it);
}

void RootNodeGraph::enterList() {
    RootGraphList& list = rootGraphList();
    const juce::ScopedLock lock(list.lock);
    list.graphs.push_back(this);
}

// Overwrites the caller's vector with a snapshot taken under the lock. The lock is released on
// return and the pointers do not own the graphs, so the list keeps no graph alive for the caller.
void RootNodeGraph::allRootGraphs(std::vector<RootNodeGraph*>& graphs) {
    RootGraphList& list = rootGraphList();
    const juce::ScopedLock lock(list.lock);
    graphs = list.graphs;
}

// takeContentOf() passes a null old animator to add one and a null new animator to drop one. Equal
// pointers, both null included, change nothing.
void RootNodeGraph::replaceAnimator(const RefPtr<AttributeAnimator>& oldAnimator,
                                    const RefPtr<AttributeAnimator>& newAnimator) {
    if (oldAnimator.get() == newAnimator.get()) return;
    animators_.replaceAnimator(oldAnimator, newAnimator);
}

// ---- version and time

void RootNodeGraph::initVersion(uint32_t version, bool notifyUpdate) {
    clear(false);
    // A version above the current one is stored as the current one, so convertGraph() later finds
    // nothing to upgrade on the graph itself.
    setVersion(std::min(version, kCurrentSceneVersion));
    if (notifyUpdate) events::notifyUpdate();
}

void RootNodeGraph::updateTime(float time, bool notifyUpdate) {
    if (!std::isfinite(time)) {
        // A non-finite time would be written into every animated value of the tree.
        logErrorFmt("Refused to move %s to the non-finite animation time %f", describeRootGraph(this).c_str(),
                    static_cast<double>(time));
        return;
    }
    // An unchanged time costs no evaluation and leaves neither an undo record nor an event.
    if (time == attributes().time()) return;
    // Recorded before evaluateTime() writes the new time, while the attributes still hold the old
    // one.
    undo::recordTimeChange(*this);
    evaluateTime(*this, time);
    events::timeChanged(*this);
    if (notifyUpdate) events::notifyUpdate();
}

// Works bottom up: what an item owns gets the time and is evaluated before the item itself, so the
// item computes from content that is already at the new time. The members of a graph follow the
// level order of itemsByDepth().
void RootNodeGraph::evaluateTime(NodeItem& item, float time) {
    if (item.isNode()) {
        const Node& node = static_cast<const Node&>(item);
        for (uint32_t i = 0; i < node.pinCount(); ++i)
            if (NodeItem* owned = node.pinIx(i)->ownedItem()) evaluateTime(*owned, time);
    } else {
        std::vector<std::vector<NodeItem*>> levels;
        static_cast<const NodeGraph&>(item).itemsByDepth(levels);
        for (const auto& level : levels)
            for (NodeItem* member : level) evaluateTime(*member, time);
    }
    item.attributes().setTime(time);
    // Linker nodes receive the time but are not evaluated here.
    if (!item.isLinkerNode()) item.evaluate(false, false);
}

void RootNodeGraph::takeContentOf(RootNodeGraph& source, bool notifyUpdate) {
    // Without this test the clear() below would empty the graph that is also the source.
    if (&source == this) return;
    clear(false);
    setVersion(source.version());
    copyAttributesFrom(source.attributes(), 0);
    std::vector<NodeItem*> moved;
    moved.reserve(source.items().size());
    // The pointers are copied out first, because the source is about to forget its items.
    for (const auto& entry : source.items()) moved.push_back(entry.first);
    source.forgetItems();
    for (NodeItem* item : moved) {
        item->owner_ = asOwner();
        insertItem(item);
        // The animators inside the moved item change registry with it; each is entered here before
        // the source drops it.
        forEachAnimator(*item, [&](const RefPtr<AttributeAnimator>& animator) {
            replaceAnimator(nullptr, animator);
            source.replaceAnimator(animator, nullptr);
        });
    }
    // Compared after the attributes were copied: the moved items are brought to this graph's time
    // only if it still differs from the source's. Otherwise they keep the values they came with.
    const float time = attributes().time();
    if (time != source.attributes().time())
        for (NodeItem* item : moved) evaluateTime(*item, time);
    // Sent once the whole content is in place, so a listener told of the first item can already
    // reach the last.
    for (NodeItem* item : moved) events::itemAdded(*item);
    if (notifyUpdate) events::notifyUpdate();
}

// ---- conversion of older scene versions

void RootNodeGraph::convertAndEvaluate(bool notifyUpdate) {
    // One context serves the whole tree, so an input deferred or a node claimed while one node is
    // upgraded is still known when a later node is converted.
    UpgradeContext context;
    convertGraph(*this, context);
    if (notifyUpdate) events::notifyUpdate();
}

void RootNodeGraph::convertOwnedItem(NodeItem& item, UpgradeContext& context) {
    if (item.isNode())
        convertNode(static_cast<Node&>(item), context);
    else
        convertGraph(static_cast<NodeGraph&>(item), context);
}

// Upgrades the graph before its members, the reverse of convertNode(), and evaluates it after
// them. A graph already at the current version skips the upgrade, but its members are still
// visited and it is still evaluated.
void RootNodeGraph::convertGraph(NodeGraph& graph, UpgradeContext& context) {
    NodeItem& item = graph;
    if (item.version() != kCurrentSceneVersion) {
        // Read before setVersion() overwrites it, as upgrade() is given the version the graph had
        // until now.
        const uint32_t oldVersion = item.version();
        item.setVersion(kCurrentSceneVersion);
        const std::unique_ptr<AttributeSet> oldAttributes = item.attributes().upgradeToCurrentVersion();
        // If no separate old set was returned, the current attributes take its place.
        graph.upgrade(oldVersion, oldAttributes ? *oldAttributes : item.attributes());
    }

    std::vector<std::vector<NodeItem*>> levels;
    // Collected after the upgrade, so the walk sees the members as the upgrade left them.
    graph.itemsByDepth(levels);
    for (const auto& level : levels)
        for (NodeItem* member : level) convertOwnedItem(*member, context);

    item.setEvaluating(true);
    if (item.onEvaluate()) events::valueChanged(item);
    item.setEvaluating(false);
    item.attributes().clearChangedFlags();
}

// Converts the owned items first, so that the node's own upgrade works on inputs that have already
// been through conversion.
void RootNodeGraph::convertNode(Node& node, UpgradeContext& context) {
    for (uint32_t i = 0; i < node.pinCount(); ++i)
        if (NodeItem* owned = node.pinIx(i)->ownedItem()) convertOwnedItem(*owned, context);

    NodeItem& item = node;
    if (item.version() != kCurrentSceneVersion) {
        const uint32_t oldVersion = item.version();
        item.setVersion(kCurrentSceneVersion);
        const std::unique_ptr<AttributeSet> oldAttributes = item.attributes().upgradeToCurrentVersion();
        // The old pins live only until the end of this block, so upgrade() must not keep
        // references into them.
        const std::unique_ptr<StaticPinArray> oldPins = node.upgradeStaticPins();
        node.upgrade(oldVersion, oldAttributes ? *oldAttributes : item.attributes(), oldPins.get(), context);
    }

    item.setEvaluating(true);
    if (item.onEvaluate()) events::valueChanged(item);
    item.setEvaluating(false);
    item.attributes().clearChangedFlags();
    node.clearPinChangedFlags();
}

}  // namespace Veltra
