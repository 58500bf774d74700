// Root graphs: construction and the process-wide list, the scene version, conversion of an old tree in
// dependency order, moving the tree in time, and the animation time span of the tree's animators.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "NodeFixtures.h"
#include "nodes/AttributeAnimator.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

// ---- probe types that journal their conversion

std::vector<std::string> journal;

// Stands for both the nodes under test and the default inputs their pins own, so a pin's default
// leaves journal lines just as a node does.
class ProbeNode : public Node {
public:
    using Node::Node;
    void upgrade(uint32_t oldVersion, const AttributeSet&, StaticPinArray* oldPins, UpgradeContext&) override {
        // By the time upgrade runs, the item already carries the current version. The old one is
        // known only from the argument, which is why the journal line takes its number from there.
        EXPECT_EQ(version(), kCurrentSceneVersion) << name();
        journal.push_back("upgrade " + name() + " from " + std::to_string(oldVersion) +
                          (oldPins != nullptr ? " with old pins" : ""));
    }
    bool onEvaluate() override {
        journal.push_back("evaluate " + name());
        return true;
    }
};

// Journals in the same format as ProbeNode, so one list shows how graph and node steps interleave.
class ProbeGraph : public NodeGraph {
public:
    using NodeGraph::NodeGraph;
    void upgrade(uint32_t oldVersion, const AttributeSet&) override {
        journal.push_back("upgrade " + name() + " from " + std::to_string(oldVersion));
    }
    bool onEvaluate() override {
        journal.push_back("evaluate " + name());
        return true;
    }
};

NodeItem* makeProbeGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool,
                         Vec2<float> position) {
    // The name may be null, and building a std::string from a null pointer is undefined, so null
    // becomes an empty name.
    return new ProbeGraph(info, owner, name != nullptr ? name : "", position);
}

// Bump was dropped and Opacity added in the current version.
const NodePinInfo kProbePins[] = {
    {P_BUMP, "Bump", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_TEX_MARBLE, 0, 3040000},
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_TEX_MARBLE},
    {P_OPACITY, "Opacity", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_TEX_MARBLE, 3040000},
};
// The last numbers of a pin row bound the versions that have the pin. At 2000000 the node has Bump
// and Amount, and from 3040000 on it has Amount and Opacity. The count of 3 covers all rows, not
// the pins of one version.
const NodeInfo kProbeInfo(NT_MAT_SPECULAR, PT_FLOAT, "|Fixtures|Probe", "Probe", 1, 0, make<ProbeNode>, kProbePins,
                          3, nullptr, 0);
// The probe pins name this type as their default input. It has no pins of its own, so creating
// defaults ends after one level.
const NodeInfo kLeafInfo(NT_TEX_MARBLE, PT_FLOAT, "|Fixtures|Leaf", "Leaf", 1, 0, make<ProbeNode>, nullptr, 0,
                         nullptr, 0);
// Internal, so that it stays out of the creatable graph types.
const NodeGraphInfo kProbeGraphInfo(GT_PROJECT_SETTINGS, PT_UNKNOWN, "", "Probe graph", 1, GRAPH_INTERNAL,
                                    makeProbeGraph, nullptr, 0);

// Writes the time into a float3 attribute.
class ClockAnimator : public AttributeAnimator {
public:
    // Writing the time itself makes the attribute show which time was applied last: after a move
    // to 2 it reads {2, 2, 2}.
    void apply(const float& time, bool, Attribute& attribute) override { attribute.setFloat3({time, time, time}); }
    std::pair<float, float> timeSpan() const override { return {0, 10}; }
    uint32_t changeCount(float, float) const override { return 1; }
    void writeXml(std::ostream&, uint32_t, const char*) const override {}
};

// Registers itself for its whole lifetime. The change manager is held by reference and used again
// in the destructor, so it must outlive the recorder.
class TimeRecorder : public TimeObserver {
public:
    explicit TimeRecorder(ChangeManager& changes) : changes_(changes) { changes_.addTimeObserver(this); }
    ~TimeRecorder() { changes_.removeTimeObserver(this); }
    void onTimeChanged(const TimeChangeEvent& event) override {
        kinds.push_back(event.kind);
        roots.push_back(event.rootGraph);
    }
    std::vector<int32_t> kinds;
    std::vector<RootNodeGraph*> roots;

private:
    ChangeManager& changes_;
};

// Walks the ownership tree depth first, adding an item before what it owns. Connected inputs are
// not followed, since they are reached through the graph that owns them, so a shared source is not
// listed twice.
void collectVersions(const NodeItem& item, std::vector<std::pair<std::string, uint32_t>>& versions) {
    versions.emplace_back(item.name(), item.version());
    if (item.isNode()) {
        const Node& node = static_cast<const Node&>(item);
        for (uint32_t i = 0; i < node.pinCount(); ++i)
            if (const NodeItem* owned = node.pinIx(i)->ownedItem()) collectVersions(*owned, versions);
    } else {
        for (const auto& [member, index] : static_cast<const NodeGraph&>(item).items())
            collectVersions(*member, versions);
    }
}

class RootGraphTest : public SceneTest {};

// ---- construction and the list of root graphs

TEST_F(RootGraphTest, ConstructorsNameTheGraphByItsDescription) {
    RootNodeGraph plain(nullptr);
    EXPECT_EQ(plain.name(), "Root");
    EXPECT_EQ(plain.type(), GT_STANDARD);
    EXPECT_EQ(&plain.info(), &rootGraphInfo());
    EXPECT_EQ(plain.project(), nullptr);
    EXPECT_EQ(plain.version(), kCurrentSceneVersion);
    EXPECT_EQ(plain.animationTimeSpan(), (Vec2<float>{0, 0}));
    // The registered GT_STANDARD stays the nested graph's description.
    EXPECT_STREQ(ItemRegistry::instance().graphInfo(GT_STANDARD)->defaultName, "Node graph");

    // Static storage keeps the description alive longer than the graph built from it.
    static const NodeGraphInfo settingsInfo(GT_STANDARD, PT_UNKNOWN, "", "Preview settings", 26, 2, nullptr,
                                            nullptr, 0);
    RootNodeGraph settings(settingsInfo, &projects.project);
    EXPECT_EQ(settings.name(), "Preview settings");
    EXPECT_EQ(settings.project(), &projects.project);
    EXPECT_EQ(settings.owner(), nullptr);
}

TEST_F(RootGraphTest, DestroyedGraphSendsItsDeleteAndLeavesTheList) {
    // The list is process-wide and already holds the fixture's graph, so the test compares against
    // a snapshot instead of an empty list.
    std::vector<RootNodeGraph*> before;
    RootNodeGraph::allRootGraphs(before);
    auto first = std::make_unique<RootNodeGraph>(nullptr);
    auto second = std::make_unique<RootNodeGraph>(nullptr);
    auto third = std::make_unique<RootNodeGraph>(nullptr);
    Node* member = second->createNode(NT_FLOAT, 0, "", false, false, {0, 0});
    events.watch(second.get(), ITEM_DELETE);
    events.watch(member, ITEM_DELETE);

    std::vector<RootNodeGraph*> expected = before;
    expected.insert(expected.end(), {first.get(), second.get(), third.get()});
    std::vector<RootNodeGraph*> all;
    RootNodeGraph::allRootGraphs(all);
    EXPECT_EQ(all, expected);

    // The address is kept for comparison only, because the graph is gone after the reset.
    const RootNodeGraph* gone = second.get();
    testsupport::LogCapture log;
    second.reset();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});  // an ownerless root reports no null owner
    ASSERT_EQ(events.entries.size(), 2u);
    // The member's delete event comes before that of the graph that owns it.
    EXPECT_EQ(events.entries[0].item, member);
    EXPECT_EQ(events.entries[1].item, gone);
    // Taking the middle one of three graphs out shows that the others keep their order of
    // creation.
    expected.erase(std::find(expected.begin(), expected.end(), gone));
    RootNodeGraph::allRootGraphs(all);
    EXPECT_EQ(all, expected);
}

TEST(RootGraphList, GraphsComeAndGoOnSeveralThreads) {
    std::vector<RootNodeGraph*> before;
    RootNodeGraph::allRootGraphs(before);
    // Four threads create 50 graphs each, so lookups run while other threads add and remove
    // entries. A thread can rely only on finding its own graph, as the rest of the list changes
    // under it.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                RootNodeGraph graph(nullptr);
                std::vector<RootNodeGraph*> all;
                RootNodeGraph::allRootGraphs(all);
                EXPECT_NE(std::find(all.begin(), all.end(), &graph), all.end());
            }
        });
    // All threads must have ended before the final comparison, since a graph still alive in one of
    // them would show up in the list.
    for (std::thread& t : threads) t.join();
    std::vector<RootNodeGraph*> after;
    RootNodeGraph::allRootGraphs(after);
    EXPECT_EQ(after, before);
}

// ---- scene version

TEST_F(RootGraphTest, InitVersionEmptiesTheGraphAndCapsTheVersion) {
    Node* old = add(NT_FLOAT);
    events.watch(old, ITEM_DELETE);
    // 4000000 lies above the current version and is lowered to it, whereas 2000000 further down
    // lies below and is kept.
    root.initVersion(4000000, false);
    EXPECT_EQ(root.version(), kCurrentSceneVersion);
    EXPECT_TRUE(root.items().empty());
    EXPECT_EQ(events.count(ITEM_DELETE, old), 1);

    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    // With true the call sends exactly one update.
    root.initVersion(2000000, true);
    changes.removeUpdateObserver(&updates);
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(root.version(), 2000000u);
    // A new item takes the version of its root, and with it the pin set of that version. The
    // default that Bump owns gets the same version.
    Node* loaded = root.createNode(NT_MAT_SPECULAR, 0, "", false, true, {0, 0});
    EXPECT_EQ(loaded->version(), 2000000u);
    ASSERT_EQ(loaded->staticPinCount(), 2u);  // the pins of the old version: Bump and Amount
    EXPECT_EQ(loaded->pinIx(0)->id(), P_BUMP);
    EXPECT_EQ(loaded->pin(P_BUMP)->ownedItem()->version(), 2000000u);

    testsupport::LogCapture log;
    // An item of an old version is refused with one message instead of being evaluated, so a
    // loaded tree has to be converted first.
    loaded->evaluate(false, true);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"We can't evaluate items of a different version (version 2000000)!"});
}

// ---- conversion of an old tree

TEST_F(RootGraphTest, ConversionUpgradesGraphsFirstAndNodesAfterWhatTheirPinsOwn) {
    // The version has to be set before the items are added: the call empties the graph, and items
    // take their version from the root when they are created.
    root.initVersion(3000000, false);
    NodeGraph* group = root.createGraph(GT_PROJECT_SETTINGS, 0, "G", false, {0, 0});
    Node* a = add(NT_TEX_MARBLE, "A", false, group);
    Node* b = add(NT_MAT_SPECULAR, "B", false, group);
    b->pin(P_AMOUNT)->connectTo(a, 0);
    Node* s = add(NT_TEX_MARBLE, "S");
    // T is created with default inputs. The one on Bump stays and must be converted with T, while
    // the one on Amount gives way to the connection.
    Node* t = add(NT_MAT_SPECULAR, "T", true);
    t->pin(P_BUMP)->ownedItem()->setName("T bump");
    t->pin(P_AMOUNT)->connectTo(s, 0);  // replaces the owned default
    // Only the lines written by the conversion are to be compared.
    journal.clear();

    root.convertAndEvaluate(false);
    // G is upgraded before its members but evaluated after them. A precedes B and S precedes T
    // because the later node reads the earlier one, and T bump precedes T, which owns it. The
    // default made for the new Opacity pin leaves no line, and neither does the Amount default
    // that was replaced.
    const std::vector<std::string> expected = {
        "upgrade G from 3000000",
        "upgrade A from 3000000",
        "evaluate A",
        "upgrade B from 3000000 with old pins",
        "evaluate B",
        "evaluate G",
        "upgrade S from 3000000",
        "evaluate S",
        "upgrade T bump from 3000000",
        "evaluate T bump",
        "upgrade T from 3000000 with old pins",
        "evaluate T",
    };
    EXPECT_EQ(journal, expected);

    // The pins are those of the current version, inputs kept where the pin stayed.
    EXPECT_EQ(b->pin(P_AMOUNT)->source(), a);
    EXPECT_EQ(t->pin(P_AMOUNT)->source(), s);
    // Opacity did not exist at 3000000, so its default input can only come from the conversion.
    EXPECT_NE(t->pin(P_OPACITY)->ownedItem(), nullptr);
    std::vector<std::pair<std::string, uint32_t>> versions;
    // Starting at the root also covers the nested graph and the defaults owned by pins, including
    // the new one on Opacity.
    collectVersions(root, versions);
    for (const auto& [name, version] : versions) EXPECT_EQ(version, kCurrentSceneVersion) << name;
}

TEST_F(RootGraphTest, ConversionEvaluatesCurrentItemsOnceAndSendsTheirValueChange) {
    Node* source = add(NT_TEX_MARBLE, "Source");
    Node* reader = add(NT_MAT_SPECULAR, "Reader");
    reader->pin(P_AMOUNT)->connectTo(source, 0);
    events.watch(source, ITEM_VALUE_CHANGED);
    events.watch(reader, ITEM_VALUE_CHANGED);
    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    journal.clear();
    // At the current version nothing is upgraded. Each item is evaluated once, the source before
    // its reader, and the argument true adds one value change per item and a single update for the
    // whole call.
    root.convertAndEvaluate(true);
    changes.removeUpdateObserver(&updates);
    EXPECT_EQ(journal, (std::vector<std::string>{"evaluate Source", "evaluate Reader"}));
    EXPECT_EQ(events.count(ITEM_VALUE_CHANGED, source), 1);
    EXPECT_EQ(events.count(ITEM_VALUE_CHANGED, reader), 1);
    EXPECT_EQ(updates.count, 1);
    EXPECT_FALSE(reader->pinsChanged());
}

// ---- animation time

class RootTimeTest : public RootGraphTest {
protected:
    // The members below are initialised before this body runs, so the nodes exist here. Setting
    // the animator widens the interval to 0 to 10 and creating items may be recorded as well, so
    // the counters and journals are reset last and the tests see only their own calls.
    RootTimeTest() {
        animated->setAnimator(A_VALUE, RefPtr<AttributeAnimator>(new ClockAnimator), 0);
        consumer->pin(P_AMOUNT)->connectTo(linker, 0);
        for (Node* node : {animated, consumer}) node->evaluate(false, false);
        value(animated).passes = 0;
        value(consumer).passes = 0;
        undoHistory.calls.clear();
        recorder.kinds.clear();
        recorder.roots.clear();
    }

    // The order of these members matters: the linker and the consumer are created inside the
    // group, which therefore has to come before them.
    TimeRecorder recorder{changes};
    Node* animated = add(NT_FLOAT, "Clock");
    NodeGraph* group = root.createGraph(GT_STANDARD, 0, "Group", false, {0, 0});
    Node* linker = add(NT_IN_FLOAT, "In", false, group);
    Node* consumer = add(NT_MAT_MIX, "Consumer", false, group);
};

TEST_F(RootTimeTest, NewTimeIsRecordedSetEvaluatedAndSentOnce) {
    // One move from 0 to 2 yields one undo record holding the old time, one time event naming this
    // root, and one pass of the animated node.
    root.updateTime(2, false);
    ASSERT_EQ(undoHistory.operations(), std::vector<std::string>{"recordTimeChange"});
    EXPECT_EQ(undoHistory.calls[0].item, &root);
    EXPECT_EQ(undoHistory.calls[0].time, 0.0f);  // the time before the move
    EXPECT_EQ(undoHistory.calls[0].mode, UNDO_MODE_RECORDING);
    EXPECT_EQ(recorder.kinds, std::vector<int32_t>{TimeChangeEvent::TIME_CHANGED});
    EXPECT_EQ(recorder.roots, std::vector<RootNodeGraph*>{&root});

    EXPECT_EQ(root.attributes().time(), 2.0f);
    EXPECT_EQ(animated->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{2, 2, 2}));
    EXPECT_EQ(value(animated).passes, 1);
    // The linker takes the time but is not evaluated, so nothing is pushed to what it feeds.
    EXPECT_EQ(linker->attributes().time(), 2.0f);
    EXPECT_EQ(consumer->attributes().time(), 2.0f);
    EXPECT_EQ(value(consumer).passes, 0);
}

TEST_F(RootTimeTest, CurrentTimeChangesNothing) {
    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    // Time 0 is already current, so not even the requested update is sent. The move to 1 below
    // shows that the same flag does send one when the time changes.
    root.updateTime(0, true);
    EXPECT_TRUE(undoHistory.calls.empty());
    EXPECT_TRUE(recorder.kinds.empty());
    EXPECT_EQ(updates.count, 0);
    EXPECT_EQ(value(animated).passes, 0);

    root.updateTime(1, true);
    EXPECT_EQ(updates.count, 1);
    changes.removeUpdateObserver(&updates);
}

TEST_F(RootTimeTest, NonFiniteTimeIsRefusedAndChangesNothing) {
    // Starting from 3 tells a refused value apart from a reset to the initial time 0.
    root.updateTime(3, false);
    undoHistory.calls.clear();
    recorder.kinds.clear();
    // NaN compares unequal to everything, itself included, so a test for an unchanged time would
    // not stop it. The infinities cover both ends.
    for (float time : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()}) {
        // A fresh capture for each value holds each refusal to exactly one message.
        testsupport::LogCapture log;
        root.updateTime(time, true);
        ASSERT_EQ(log.lines().size(), 1u) << time;
        EXPECT_NE(log.lines()[0].find("non-finite animation time"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(root.attributes().time(), 3.0f);
        EXPECT_EQ(animated->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{3, 3, 3}));
    }
    EXPECT_TRUE(undoHistory.calls.empty());
    EXPECT_TRUE(recorder.kinds.empty());
}

TEST_F(RootTimeTest, OldItemsAreSkippedButTheTimeStillMoves) {
    RootNodeGraph old(nullptr);
    old.initVersion(3000000, false);
    Node* stale = old.createNode(NT_FLOAT, 0, "", false, false, {0, 0});
    testsupport::LogCapture log;
    // The item and the root each report their old version and skip evaluation, yet both the time
    // and its event go through.
    old.updateTime(5, false);
    EXPECT_EQ(log.count("We can't evaluate items of a different version (version 3000000)!"), 2);  // item, root
    EXPECT_EQ(stale->attributes().time(), 5.0f);
    EXPECT_EQ(recorder.roots, std::vector<RootNodeGraph*>{&old});
}

// ---- the animation time span

TEST_F(RootGraphTest, SpanFollowsTheAnimatorsOfTheTree) {
    TimeRecorder recorder(changes);
    const auto animator = [](float start, float end) {
        return RefPtr<AttributeAnimator>(new SetTrueAnimator(start, end));
    };
    // c and e have equal spans but are different objects, so the steps can tell a change of
    // animator from a change of span.
    const RefPtr<AttributeAnimator> a = animator(1, 5), b = animator(3, 3), c = animator(0, 10), d = animator(2, 5),
                                    e = animator(0, 10), none;
    // Each step builds on the state left by those before it. Once (0,10) is removed only d remains
    // and the span shrinks to {2, 5}; with d gone it is {0, 0}.
    const struct {
        const char* step;
        RefPtr<AttributeAnimator> oldAnimator, newAnimator;
        Vec2<float> span;
        int records;
    } steps[] = {
        {"first (1,5)", none, a, {1, 5}, 1},
        {"empty (3,3) inside", none, b, {1, 5}, 0},
        {"(0,10) widens", none, c, {0, 10}, 1},
        {"same animator is no change", c, c, {0, 10}, 0},
        {"removing an inner one", a, none, {0, 10}, 0},
        {"removing the empty one", b, none, {0, 10}, 0},
        {"(2,5) inside", none, d, {0, 10}, 0},
        {"removing (0,10) recomputes", c, none, {2, 5}, 1},
        {"removing the last", d, none, {0, 0}, 1},
        {"(0,10) again", none, c, {0, 10}, 1},
        {"replaced by another (0,10)", c, e, {0, 10}, 0},
        {"registered twice", none, e, {0, 10}, 0},
        {"one use dropped", e, none, {0, 10}, 0},
        {"unknown old is ignored", a, none, {0, 10}, 0},
    };
    for (const auto& s : steps) {
        recorder.kinds.clear();
        // A null old animator means an addition and a null new one a removal. An event is due only
        // if the resulting span differs, so swapping c for e sends none.
        root.replaceAnimator(s.oldAnimator, s.newAnimator);
        EXPECT_EQ(root.animationTimeSpan(), s.span) << s.step;
        EXPECT_EQ(static_cast<int>(recorder.kinds.size()), s.records) << s.step;
        for (int32_t kind : recorder.kinds) EXPECT_EQ(kind, TimeChangeEvent::INTERVAL_CHANGED) << s.step;
    }
    // Uses are counted: e replaces c, is registered once more and dropped once, which leaves 1.
    // Removing the unknown a must not disturb this count.
    EXPECT_EQ(root.animators().useCount(e.get()), 1u);
    EXPECT_EQ(root.animators().useCount(c.get()), 0u);
}

TEST_F(RootGraphTest, AnimatedItemsRegisterAndLeaveWithTheirAnimators) {
    TimeRecorder recorder(changes);
    Node* node = add(NT_FLOAT);
    node->setAnimator(A_VALUE, RefPtr<AttributeAnimator>(new ClockAnimator), 0);
    EXPECT_EQ(root.animationTimeSpan(), (Vec2<float>{0, 10}));
    // Deleting the item also takes its animator out of the root, so the span goes from {0, 0} to
    // {0, 10} and back, with one event each way.
    root.deleteItem(node, false);
    EXPECT_EQ(root.animationTimeSpan(), (Vec2<float>{0, 0}));
    EXPECT_EQ(recorder.kinds, (std::vector<int32_t>{TimeChangeEvent::INTERVAL_CHANGED,
                                                    TimeChangeEvent::INTERVAL_CHANGED}));
}


// The content of another root graph moves in whole: ids, owners, animators and the interval, this graph's time.
TEST_F(RootGraphTest, TakingTheContentOfAnotherRootMovesItsItems) {
    add(NT_FLOAT, "replaced");
    // The time differs from that of the other root, so the animated value can show which of the
    // two times it follows after the move.
    root.attributes().setTime(4);
    RootNodeGraph other(standardGraphInfo(), "Other", 2000000);
    Node* moved = other.createNode(NT_FLOAT, 0, "moved", false, false, {0, 0});
    NodeGraph* nested = other.createGraph(GT_STANDARD, 0, "nested", false, {1, 0});
    Node* inner = nested->createNode(NT_FLOAT, 0, "inner", false, false, {0, 0});
    inner->setAnimator(A_VALUE, RefPtr<AttributeAnimator>(new ClockAnimator), 0);
    const uint32_t movedId = moved->id();
    ASSERT_EQ(other.animationTimeSpan(), (Vec2<float>{0, 10}));

    // The former content is dropped, which leaves two items instead of three. The version comes
    // along with the items, and 2000000 replaces that of this root.
    root.takeContentOf(other, false);
    EXPECT_TRUE(other.items().empty());
    EXPECT_EQ(other.animationTimeSpan(), (Vec2<float>{0, 0}));
    ASSERT_EQ(root.items().size(), 2u);
    EXPECT_TRUE(root.owns(moved) && root.owns(nested));
    EXPECT_EQ(moved->id(), movedId);
    EXPECT_EQ(moved->owner(), root.asOwner());
    EXPECT_EQ(inner->rootGraph(), &root);
    EXPECT_EQ(root.version(), 2000000u);
    EXPECT_EQ(root.animationTimeSpan(), (Vec2<float>{0, 10}));
    // The animator was applied again at this root's time, 4, although it sits one level down in
    // the nested graph.
    EXPECT_EQ(inner->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{4, 4, 4}));
    // Deleting the nested graph proves that the animator is now registered here, since the span
    // can fall back to {0, 0} only if this root lets go of it.
    root.deleteItem(nested, false);
    EXPECT_EQ(root.animationTimeSpan(), (Vec2<float>{0, 0}));
}

}  // namespace
}  // namespace Veltra::fixtures
