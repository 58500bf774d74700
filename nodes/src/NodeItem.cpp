/*
 * Implements what nodes and graphs share: identity, place in the owner tree, attributes, names and
 * evaluation. An item hangs below a graph or below a pin of another node, and walking up those
 * owners leads to the root graph, which is told about animator changes and searched for name
 * clashes. Attribute edits go through one template that changes the value, evaluates the item if
 * asked and then reports the animator swap. Evaluation clears the item's changed flags and carries
 * the change on to dependent nodes, with a per-item flag that stops re-entry.
 */
#include "nodes/NodeItem.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <regex>
#include <set>

#include "ModelServices.h"
#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

std::atomic<uint32_t> nextItemId{0};

// The const_cast is there because orNull is called with a mutable pointer; the result is only
// read. Going through orNull lets the constructor read version and time without a null test of its
// own.
const NodeItem& ownerItemOf(const NodeItemOwner* owner) { return orNull(const_cast<NodeItemOwner*>(owner)).ownerItem(); }

}  // namespace

// The first id drawn is 1, since 0 is what the constructors take as a request to draw one.
uint32_t drawItemId() { return nextItemId.fetch_add(1) + 1; }

// The address breaks ties between distinct items that carry the same id, so an ordered container
// doesn't merge them. std::less gives a total order for unrelated pointers, which the plain
// operator doesn't promise.
bool ItemIdLess::operator()(const NodeItem* a, const NodeItem* b) const {
    if (a->id() != b->id()) return a->id() < b->id();
    return std::less<const NodeItem*>()(a, b);
}

// ---- NodeItemOwner

NodeItem& NodeItemOwner::ownerItem() {
    // isPin_ alone picks the cast and nothing checks it at run time, so it must match the real
    // class of the object.
    if (isPin_) return static_cast<NodePin*>(this)->node();
    return *static_cast<NodeGraph*>(this);
}

const NodeItem& NodeItemOwner::ownerItem() const { return const_cast<NodeItemOwner*>(this)->ownerItem(); }

NodePin* NodeItemOwner::asPin() { return isPin_ ? static_cast<NodePin*>(this) : nullptr; }
NodeGraph* NodeItemOwner::asGraph() { return isPin_ ? nullptr : static_cast<NodeGraph*>(this); }
const NodePin* NodeItemOwner::asPin() const { return isPin_ ? static_cast<const NodePin*>(this) : nullptr; }
const NodeGraph* NodeItemOwner::asGraph() const { return isPin_ ? nullptr : static_cast<const NodeGraph*>(this); }

// ---- NodeItem

NodeItem::NodeItem(bool isNode, NodeItemOwner* owner, const std::string& name,
                   const AttributeInfoTable& attributeInfos, uint32_t id, Vec2<float> position)
    : flags_(isNode ? kIsNode : 0),
      owner_(owner),
      position_(position),
      name_(name),
      version_(ownerItemOf(owner).version()),
      id_(id != 0 ? id : drawItemId()),
      attributes_(attributeInfos.infoSetForVersion(version_)) {
    // A new item starts at the time of the item that owns it, because animators attached later are
    // given the time of this set.
    attributes_.setTime(ownerItemOf(owner).attributes().time());
}

NodeItem::NodeItem(bool isNode, const AttributeInfoTable& attributeInfos, const std::string& name,
                   uint32_t version, uint32_t id)
    : flags_(isNode ? kIsNode : 0),
      owner_(nullptr),
      position_{0, 0},
      name_(name),
      version_(version),
      id_(id != 0 ? id : drawItemId()),
      attributes_(attributeInfos.infoSetForVersion(version_)) {}

NodeItem::~NodeItem() {
    // An ownerless node is a fallback object: it has no root graph, and at exit nothing is reported.
    RootNodeGraph* root = owner_ != nullptr ? rootGraph() : nullptr;
    if (root != nullptr) {
        // The local RefPtr keeps each animator alive while the root graph handles its removal.
        for (uint32_t i = 0; i < attributes_.count(); ++i) {
            RefPtr<AttributeAnimator> animator = attributes_.attributeIx(i).animator();
            if (animator) root->replaceAnimator(animator, nullptr);
        }
    }
    undo::removeItemEntry(*this);
}

// ItemIdLess sorts by id, so an id must not change while the item sits in a container ordered that
// way. Nodes therefore go through their own reseating step, whereas graphs just take the new
// value.
void NodeItem::takeOverId(uint32_t id) {
    if (isNode())
        static_cast<Node*>(this)->reseatPinsForNewId(id);
    else
        id_ = id;
}

FileName NodeItem::chooseFile(const std::string&) { return FileName(); }

// The null result makes saveEmbeddedData stop early, so a class with data to embed has to override
// this.
FileDataRef<> NodeItem::createFileData(std::string&) { return nullptr; }

void NodeItem::setCollapseState(int state) {
    // The state sits in bits 3 to 5 next to the other flags. State 5 is stored as 0x28; larger
    // values are cut to three bits, so 9 becomes 1.
    flags_ = static_cast<uint8_t>((flags_ & ~0x38) | ((state & 7) << 3));
}

void NodeItem::setEvaluating(bool on) {
    if (on)
        flags_ |= kEvaluating;
    else
        flags_ &= static_cast<uint8_t>(~kEvaluating);
}

Node& NodeItem::asNode() { return isNode() ? static_cast<Node&>(*this) : nullNodeFallback(); }

NodeGraph& NodeItem::asGraph() { return isGraph() ? static_cast<NodeGraph&>(*this) : nullGraphFallback(); }

bool NodeItem::isLinkerNode() const { return isNode() && static_cast<const Node*>(this)->isLinker(); }

const char* NodeItem::typeDefaultName() const {
    if (isNode()) return static_cast<const Node*>(this)->info().defaultName;
    return static_cast<const NodeGraph*>(this)->info().defaultName;
}

// Climbs until it meets a graph without an owner. A node below a pin steps to that pin's node
// first, then onwards. The result is null when the topmost graph isn't a RootNodeGraph, so callers
// have to test it.
RootNodeGraph* NodeItem::rootGraph() {
    NodeItem* item = this;
    while (item->owner_ != nullptr || item->isNode()) {
        NodeItemOwner& owner = orNull(item->owner_);
        item = &owner.ownerItem();
    }
    return dynamic_cast<RootNodeGraph*>(item);
}

const RootNodeGraph* NodeItem::rootGraph() const { return const_cast<NodeItem*>(this)->rootGraph(); }

void NodeItem::applyName(const std::string& name) {
    name_ = name;
    // Applies only to linkers that lie directly in a graph, not to those held by a pin.
    if (isLinkerNode() && owner_ != nullptr && !owner_->isPin()) events::linkerOrderChanged(asNode());
    events::nameChanged(*this);
}

void NodeItem::setName(const std::string& name) { applyName(name); }

void NodeItem::setPosition(Vec2<float> position) {
    position_ = position;
    events::moved(*this);
    if (isLinkerNode() && owner_ != nullptr && !owner_->isPin()) owner_->asGraph()->updateLinkerOrder(&asNode());
}

// Brings the item up to date and, if asked, the nodes that depend on it. Nothing happens to an
// item with no pending change, unless it is a linker, which has no value to compute here and just
// passes the call on.
void NodeItem::evaluate(bool notifyUpdate, bool evaluateDependents) {
    if (version_ != kEvaluationVersion) {
        logError("We can't evaluate items of a different version (version %d)!", static_cast<int>(version_));
        return;
    }
    // Ends recursion when dependents lead back here or an observer calls evaluate during a pass. A
    // change made by such an observer isn't lost: the running pass picks it up through its own
    // check.
    if (evaluating()) return;

    // Nested calls pass false for notifyUpdate, so the outermost call sends a single update at the
    // end.
    const auto evaluateEach = [](DependentMap& dependents) {
        for (auto& [dependent, changed] : dependents) {
            if (changed)
                dependent->evaluate(false, true);
            else
                dependent->propagateChange();
        }
    };

    if (isLinkerNode()) {
        setEvaluating(true);
        DependentMap dependents;
        collectDependents(dependents);
        evaluateEach(dependents);
        setEvaluating(false);
        if (notifyUpdate) events::notifyUpdate();
        return;
    }

    Node* node = isNode() ? static_cast<Node*>(this) : nullptr;
    const auto pending = [&] { return attributes_.dirty() || (node != nullptr && node->pinsChanged()); };
    bool again = false;
    bool ran = false;
    // When onEvaluate returns false, the flags are still cleared below and again stays false, so a
    // failing item is tried once and doesn't loop forever.
    while (again || pending()) {
        ran = true;
        again = false;
        setEvaluating(true);
        if (onEvaluate()) {
            attributes_.clearChangedFlags();
            if (node != nullptr) node->clearPinChangedFlags();
            events::valueChanged(*this);
            // Must be read before the flags are cleared at the end of the pass. If an observer
            // sets an attribute during valueChanged, the later clearing wipes its flag, and only
            // this variable brings about the second pass.
            again = pending();  // an observer changed the item again
            if (node != nullptr) {
                DependentMap dependents;
                // Collecting also marks the destination pins as changed, so it is done even when
                // evaluateDependents is false; the dependents then have the change on record for a
                // later evaluation.
                collectDependents(dependents);
                if (evaluateDependents) evaluateEach(dependents);
            }
        }
        setEvaluating(false);
        attributes_.clearChangedFlags();
        if (node != nullptr) node->clearPinChangedFlags();
    }
    if (notifyUpdate && ran) events::notifyUpdate();
}

// Gathers the nodes fed by this one, looking through linkers to the real nodes behind them. The
// bool tells evaluate whether to evaluate the dependent or only propagate the change.
void NodeItem::collectDependents(DependentMap& dependents) {
    if (!isNode()) return;
    for (NodePin* pin : static_cast<Node*>(this)->destinations()) {
        Node& dependent = pin->node();
        if (dependent.isLinker()) {
            dependent.collectDependents(dependents);
            continue;
        }
        if (dependent.version() != kEvaluationVersion) continue;
        // emplace leaves an existing entry alone. A node fed through two pins is listed once, and
        // a true set by the first pin survives the second.
        auto entry = dependents.emplace(&dependent, false).first;
        if (pin->markChanged()) {
            entry->second = true;
        } else if (dependent.unsettled()) {
            pin->markChanged();
            entry->second = true;
        }
    }
}

// Level 0 only records the change, any other level evaluates with dependents, and 4 also sends the
// update notification. Level 2, for example, calls evaluate(false, true).
void NodeItem::evaluateForLevel(int level) {
    if (level != 0) evaluate(level == 4, true);
}

// Shared path of the attribute setters. The old animator is held by a RefPtr before the change, so
// it outlives its removal from the attribute and can still be passed to the root graph. Items
// without a root graph skip that report.
template <typename Lookup, typename Change>
void NodeItem::changeAttribute(Lookup lookup, Change change, int level) {
    // The change itself reports a missing attribute: the look at the old animator stays quiet.
    const RefPtr<AttributeAnimator> oldAnimator = lookup.quiet().animator();
    change();
    evaluateForLevel(level);
    if (RootNodeGraph* root = rootGraph()) {
        // A failed lookup lands on the null attribute, whose animator is null like the old one.
        const Attribute& now = lookup.quiet();
        // Looked up again after the evaluation, so the root graph gets the animator that is in
        // place by then.
        root->replaceAnimator(oldAnimator, now.animator());
    }
}

namespace {

// Finds an attribute by id, name or index; reports a miss only when asked.
template <typename Key>
struct AttributeLookup {
    AttributeSet& set;
    Key key;
    Attribute& operator()() const { return find(set, key); }
    const Attribute& quiet() const { return findQuietly(set, key); }

    static Attribute& find(AttributeSet& s, AttributeId id) { return s.attribute(id); }
    static Attribute& find(AttributeSet& s, const char* name) { return s.attribute(name); }
    static Attribute& find(AttributeSet& s, uint32_t index) { return s.attributeIx(index); }
    static const Attribute& findQuietly(AttributeSet& s, AttributeId id) {
        auto position = s.infoSet().positionOf(id);
        return position ? s.attributeIx(*position) : nullAttribute;
    }
    static const Attribute& findQuietly(AttributeSet& s, const char* name) {
        // The null test comes first because a string_view can't be built from a null pointer.
        auto position = name != nullptr ? s.infoSet().positionOf(std::string_view(name)) : std::nullopt;
        return position ? s.attributeIx(*position) : nullAttribute;
    }
    static const Attribute& findQuietly(AttributeSet& s, uint32_t index) {
        return index < s.count() ? s.attributeIx(index) : nullAttribute;
    }
};

template <typename Key>
void attachAnimator(AttributeSet& set, Key key, const RefPtr<AttributeAnimator>& animator) {
    Attribute& attribute = AttributeLookup<Key>::find(set, key);
    // A failed lookup yields the shared null attribute, which must not be given an animator.
    if (&attribute == &nullAttribute) return;
    attribute.setAnimator(animator, set.time());
    set.markDirty(attribute.changed());
}

}  // namespace

void NodeItem::setAnimator(AttributeId id, const RefPtr<AttributeAnimator>& animator, int level) {
    changeAttribute(AttributeLookup<AttributeId>{attributes_, id}, [&] { attachAnimator(attributes_, id, animator); },
                    level);
}

void NodeItem::setAnimatorByName(const char* name, const RefPtr<AttributeAnimator>& animator, int level) {
    changeAttribute(AttributeLookup<const char*>{attributes_, name},
                    [&] { attachAnimator(attributes_, name, animator); }, level);
}

void NodeItem::setAnimatorIx(uint32_t index, const RefPtr<AttributeAnimator>& animator, int level) {
    changeAttribute(AttributeLookup<uint32_t>{attributes_, index},
                    [&] { attachAnimator(attributes_, index, animator); }, level);
}

void NodeItem::copyAttributeFrom(const Attribute& source, AttributeId id, int level) {
    changeAttribute(AttributeLookup<AttributeId>{attributes_, id},
                    [&] { attributes_.copyAttributeFrom(id, source); }, level);
}

void NodeItem::copyAttributeFromByName(const Attribute& source, const char* name, int level) {
    changeAttribute(AttributeLookup<const char*>{attributes_, name},
                    [&] { attributes_.copyAttributeFromByName(name, source); }, level);
}

void NodeItem::copyAttributeFromIx(const Attribute& source, uint32_t index, int level) {
    changeAttribute(AttributeLookup<uint32_t>{attributes_, index},
                    [&] { attributes_.copyAttributeFromIx(index, source); }, level);
}

// Matches attributes by id, not by index, since the two sets may be laid out differently; those
// the source lacks keep their value. Each copy uses level 0, so three shared attributes at level 4
// cost three copies but one evaluation.
void NodeItem::copyAttributesFrom(const AttributeSet& source, int level) {
    for (uint32_t i = 0; i < attributes_.count(); ++i) {
        const auto id = static_cast<AttributeId>(attributes_.attributeIx(i).info().id);
        if (auto position = source.infoSet().positionOf(id)) copyAttributeFromIx(source.attributeIx(*position), i, 0);
    }
    evaluateForLevel(level);
}

void NodeItem::copyAttributeStateFrom(const NodeItem* other) {
    const NodeItem& from = orNull(other);
    copyAttributesFrom(from.attributes(), 0);
    // Comes last so that the value copies above can't disturb the flags taken over.
    attributes_.copyChangedFlags(from.attributes());
}

bool NodeItem::hasDefaultName() const {
    return juce::String::fromUTF8(name_.c_str()).equalsIgnoreCase(juce::String::fromUTF8(typeDefaultName()));
}

// Looks at items of the same type under the root graph, leaving out this one. Either output may be
// null. The duplicate flag is only ever raised, so the caller must start it at false.
void NodeItem::collectSameTypeNames(std::map<std::string, int>* names, bool* duplicate) const {
    const RootNodeGraph* root = rootGraph();
    if (root == nullptr) return;
    std::vector<NodeItem*> items;
    if (isNode()) {
        std::vector<Node*> nodes;
        root->findNodes(static_cast<const Node*>(this)->type(), nodes, false);
        items.assign(nodes.begin(), nodes.end());
    } else {
        std::vector<NodeGraph*> graphs;
        root->findGraphs(static_cast<const NodeGraph*>(this)->type(), graphs, false);
        items.assign(graphs.begin(), graphs.end());
    }
    for (const NodeItem* item : items) {
        if (item == this) continue;
        if (names != nullptr) (*names)[item->name_] = 1;
        if (duplicate != nullptr && item->name_ == name_) *duplicate = true;
    }
}

bool NodeItem::hasUniqueName() const {
    // Without a root graph there is nothing to compare with, and the answer is false, not true.
    if (rootGraph() == nullptr) return false;
    bool duplicate = false;
    collectSameTypeNames(nullptr, &duplicate);
    return !duplicate;
}

// Returns true only if the name was changed. False covers a name that was already free, an item
// without a root graph and a search that ran out of numbers.
bool NodeItem::makeUniqueName() {
    if (rootGraph() == nullptr) return false;
    std::map<std::string, int> taken;
    collectSameTypeNames(&taken, nullptr);
    if (taken.count(name_) == 0) return false;

    // Strips a whole run of trailing numbers, so "Blur (2) (3)" becomes "Blur" and suffixes don't
    // pile up. A name made up only of "(2)" ends up empty and falls back to the type's default
    // name.
    static const std::regex numberSuffix(R"(((\s)*\(\d+\))+$)");
    std::string base = std::regex_replace(name_, numberSuffix, "");
    if (base.empty()) base = typeDefaultName();
    // With "Blur" and "Blur (2)" taken, an item called "Blur (2)" gets "Blur (3)". The bare base
    // name is never tried.
    for (uint32_t n = 2; n <= 99999; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ")";
        if (taken.count(candidate) == 0) {
            applyName(candidate);
            return true;
        }
    }
    logErrorFmt("couldn't find a unique name for item '%s'", name_.c_str());
    return false;
}

Node* NodeItem::replaceByNode(NodeType type, bool notifyUpdate, bool recordUndo, bool transfer) {
    if (isLinkerNode()) {
        logErrorFmt("Linker nodes can't be replaced.");
        return nullptr;
    }
    // Asking for the type the node already has returns the node itself, without involving the
    // owner.
    if (isNode() && static_cast<Node*>(this)->type() == type) return static_cast<Node*>(this);
    return orNull(owner_).replaceByNode(this, type, notifyUpdate, recordUndo, transfer);
}

NodeGraph* NodeItem::replaceByGraph(NodeGraphType type, bool notifyUpdate, bool recordUndo) {
    if (isLinkerNode()) {
        logErrorFmt("Linker nodes can't be replaced.");
        return nullptr;
    }
    if (isGraph() && static_cast<NodeGraph*>(this)->type() == type) return static_cast<NodeGraph*>(this);
    return orNull(owner_).replaceByGraph(this, type, notifyUpdate, recordUndo);
}

bool NodeItem::needsFileData() const { return fileData_ ? false : hasData(); }

void NodeItem::saveEmbeddedData(const FileName* folder, const RefPtr<Package>& package, EmbeddedDataCache* cache) {
    // An item that already has its file data is left alone, so repeated calls don't write it
    // twice.
    if (fileData_ || !hasData()) return;
    FileDataRef<> resource;
    // Items whose attributes find a match in the cache share one resource instead of saving
    // another file.
    if (cache != nullptr) resource = cache->find(attributes_);
    if (!resource) {
        std::string fileName;
        resource = createFileData(fileName);
        if (!resource) return;
        // A failed save leaves before fileData_ and the cache are touched, so needsFileData still
        // reports true and a later call can try again.
        if (!FileData::saveToFolder(resource.get(), this, fileName, folder, package.get())) return;
        if (cache != nullptr) cache->add(attributes_, resource);
    }
    fileData_ = resource;
    if (auto* observer = dynamic_cast<FileDataObserver*>(this)) resource->addOwner(observer);

    const PackagedFileName name = resource->name();
    const std::pair<AttributeId, std::string> values[] = {{A_PACKAGE, name.package.getFullString()},
                                                          {A_FILENAME, name.file.getFullString()}};
    for (const auto& [id, text] : values) {
        Attribute& attribute = attributes_.attribute(id);
        // An item may lack either attribute; skipping keeps the text out of the shared null
        // attribute.
        if (&attribute == &nullAttribute) continue;
        attribute.setString(text.c_str());
        attributes_.markDirty(attribute.changed());
    }
    // Runs once after both strings are set, so no evaluation sees a new package with an old file
    // name.
    evaluate(false, true);
}

}  // namespace Veltra
