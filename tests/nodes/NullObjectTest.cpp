// Null fallbacks and their log lines, item descriptions, static pin upgrades, file resource settings and the
// registry's creation through owners.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "NodeFixtures.h"
#include "foundation/Log.h"
#include "nodes/FileDataSettings.h"
#include "nodes/TypeRegistry.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"

namespace Veltra::fixtures {
namespace {

class NullObjectTest : public SceneTest {};

TEST_F(NullObjectTest, EachFallbackLogsItsLineAndTheOperationContinues) {
    Node* node = add(NT_MAT_MIX);
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "", false, {0, 0});
    Node loose(kFloatInfo);
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> lines;
    } cases[] = {
        {"null item", [&] { node->copyAttributeStateFrom(nullptr); }, {"Tried to access null item"}},
        {"null owner", [&] { EXPECT_EQ(loose.rootGraph(), nullptr); }, {"Tried to access null item owner"}},
        {"null node", [&] { EXPECT_EQ(graph->asNode().type(), NT_UNKNOWN); }, {"Tried to access null node"}},
        {"null graph", [&] { EXPECT_EQ(node->asGraph().type(), GT_UNKNOWN); }, {"Tried to access null node graph"}},
        {"null pin", [&] { node->pin(P_AMOUNT)->copyInputFrom(nullptr, 0); }, {"Tried to access null node pin"}},
        {"pin by bad index",
         [&] { EXPECT_EQ(orNull(node->pinIx(9)).type(), PT_UNKNOWN); },
         {"Tried to access pin via an invalid index 9", "Tried to access null node pin"}},
        {"replacing without owner",
         [&] { EXPECT_EQ(loose.replaceByNode(NT_MAT_MIX, false, false, true), nullptr); },
         {"Tried to access null item owner"}},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        c.run();
        EXPECT_EQ(log.lines(), c.lines) << c.what;
    }
    EXPECT_EQ(node->pin(P_AMOUNT)->source(), nullptr);
}

TEST_F(NullObjectTest, NullPinOwnsNothingAndReplacesNothing) {
    NullNodePin& pin = NullNodePin::instance();
    EXPECT_EQ(&pin.node(), &NullNode::instance());
    EXPECT_EQ(pin.type(), PT_UNKNOWN);
    EXPECT_STREQ(pin.info().description, "Fallback pin in case someone tries to access a null pin");
    Node* node = add(NT_FLOAT);
    EXPECT_EQ(pin.replaceByNode(node, NT_MAT_MIX, false, false, true), nullptr);
    EXPECT_EQ(pin.replaceByGraph(node, GT_STANDARD, false, false), nullptr);
    pin.deleteItem(node, false);
    EXPECT_TRUE(root.owns(node));
    EXPECT_EQ(NullNode::instance().version(), 0u);
}

TEST_F(NullObjectTest, FallbackOwnerNeitherDeletesNorReplaces) {
    NodeGraph& fallbackGraph = orNull(static_cast<NodeGraph*>(nullptr));
    Node* stray = fallbackGraph.createNode(NT_FLOAT, 0, "Stray", false, false, {0, 0});
    ASSERT_NE(stray, nullptr);
    NodeItemOwner& fallbackOwner = orNull(static_cast<NodeItemOwner*>(nullptr));
    ASSERT_EQ(&fallbackOwner, NullNodeGraph::instance().asOwner());

    events.watch(stray, ITEM_DELETE);
    {
        testsupport::LogCapture log;
        fallbackOwner.deleteItem(stray, true);
        fallbackGraph.deleteItem(stray, false);
        EXPECT_EQ(fallbackOwner.replaceByNode(stray, NT_MAT_MIX, false, false, true), nullptr);
        EXPECT_EQ(fallbackGraph.replaceByNode(stray, NT_MAT_MIX, false, false, true), nullptr);
        EXPECT_EQ(fallbackOwner.replaceByGraph(stray, GT_STANDARD, false, false), nullptr);
        EXPECT_EQ(fallbackGraph.replaceByGraph(stray, GT_STANDARD, false, false), nullptr);
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_TRUE(fallbackGraph.owns(stray));
    EXPECT_EQ(stray->owner(), &fallbackOwner);
    EXPECT_EQ(events.count(ITEM_DELETE), 0);
    // Leave the fallback graph empty for the rest of the program.
    fallbackGraph.NodeGraph::deleteItem(stray, false);
    EXPECT_TRUE(fallbackGraph.items().empty());
}

// The child half of the exit test below (disabled, so that only the exit test runs it): leaves a node in the
// null graph and ends the program normally.
class ExitProbeNode : public Node {
public:
    using Node::Node;
    ~ExitProbeNode() override { std::fputs("exit probe node destroyed\n", stdout); }
};
const NodeInfo kExitProbeInfo(NT_TEX_TURBULENCE, PT_FLOAT, "|Fixtures|Exit probe", "Exit probe", 1, 0,
                              make<ExitProbeNode>, nullptr, 0, nullptr, 0);
constexpr const char* kExitChildVariable = "VELTRA_NULL_GRAPH_EXIT_CHILD";

void printLogLine(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

TEST(NullGraphExitChild, DISABLED_LeavesANodeInTheNullGraph) {
    if (std::getenv(kExitChildVariable) == nullptr) GTEST_SKIP() << "runs only as the child of the exit test";
    addLogSink(&printLogLine);
    NodeGraph& fallbackGraph = orNull(static_cast<NodeGraph*>(nullptr));
    ASSERT_NE(fallbackGraph.createNode(NT_TEX_TURBULENCE, 0, "", false, false, {0, 0}), nullptr);
    std::fputs("child done\n", stdout);
}

TEST(NullGraphExit, LeakMessageIsLoggedOnceAndTheItemsAreNotDestroyed) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The leak is the behaviour under test, so the leak checker of sanitizer builds is switched off. The child
    // runs its one case whatever shard of the suite this process is.
    const std::string output =
        testsupport::runTool("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kExitChildVariable) +
                             "=1 ASAN_OPTIONS=detect_leaks=0 '" + self +
                             "' --gtest_also_run_disabled_tests --gtest_filter=NullGraphExitChild.*");
    ASSERT_NE(output.find("child done"), std::string::npos) << output;
    const std::string message = "Null node graph owned some items. Leaking them to avoid crashes.";
    size_t count = 0;
    for (size_t at = output.find(message); at != std::string::npos; at = output.find(message, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << output;
    EXPECT_EQ(output.find("exit probe node destroyed"), std::string::npos) << output;
}

TEST_F(NullObjectTest, Descriptions) {
    Node* node = add(NT_MAT_MIX, "Mesh");
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "Group", false, {0, 0});
    const std::string nodeText = "node 'Mesh' (NT_MAT_MIX, id " + std::to_string(node->id()) + ")";
    EXPECT_EQ(describeNode(node), nodeText);
    EXPECT_EQ(describeItem(node), nodeText);
    EXPECT_EQ(describeItem(graph), "graph 'Group' (GT_STANDARD, id " + std::to_string(graph->id()) + ")");
    EXPECT_EQ(describeRootGraph(&root), "root graph 'Scene' (GT_STANDARD, id " + std::to_string(root.id()) + ")");
    EXPECT_EQ(describePin(node->pin(P_AMOUNT)), "static pin 'amount' (P_AMOUNT, type PT_FLOAT) of " + nodeText);
    NodePin* dynamic = node->addDynamicPin(kMixPins[0], "Extra", false, false);
    EXPECT_EQ(describePin(dynamic), "dynamic pin 'Extra' (type PT_FLOAT) of " + nodeText);
    EXPECT_EQ(describeOwner(node->pin(P_AMOUNT)), describePin(node->pin(P_AMOUNT)));
    EXPECT_EQ(describeOwner(graph->asOwner()), describeGraph(graph));
    EXPECT_EQ(describeNode(nullptr), "NULL node");
    EXPECT_EQ(describeGraph(nullptr), "NULL graph");
    EXPECT_EQ(describeItem(static_cast<NodeItem*>(nullptr)), "NULL item");
    EXPECT_EQ(describeOwner(static_cast<NodeItemOwner*>(nullptr)), "NULL owner");
    EXPECT_EQ(describePin(nullptr), "NULL pin");
    node->setName(std::string(600, 'x'));
    EXPECT_EQ(describeNode(node).size(), 511u);
    EXPECT_STREQ(TypeRegistry::instance().itemTypeName(graph), "GT_STANDARD");
    EXPECT_EQ(describeNodeObserver(events).rfind("node observer ", 0), 0u);
}

TEST_F(NullObjectTest, StaticPinsAreRebuiltForTheCurrentVersion) {
    RootNodeGraph old(standardGraphInfo(), "Old", 3000000);
    Node* node = old.createNode(NT_ENUM, 0, "", false, true, {0, 0});
    ASSERT_EQ(node->staticPinCount(), 2u);  // Bump and Amount
    NodeItem* amountInput = node->pin(P_AMOUNT)->ownedItem();
    ASSERT_NE(amountInput, nullptr);
    events.watch(node->pin(P_BUMP)->ownedItem(), ITEM_DELETE);
    std::unique_ptr<StaticPinArray> oldPins = node->upgradeStaticPins();
    ASSERT_NE(oldPins, nullptr);
    ASSERT_EQ(node->staticPinCount(), 2u);  // Amount and Opacity
    EXPECT_EQ(node->pinIx(0)->id(), P_AMOUNT);
    EXPECT_EQ(node->pinIx(0)->ownedItem(), amountInput);
    EXPECT_EQ(amountInput->owner(), node->pinIx(0));
    EXPECT_NE(node->pin(P_OPACITY)->ownedItem(), nullptr);
    oldPins.reset();
    EXPECT_EQ(events.count(ITEM_DELETE), 1);
    EXPECT_EQ(add(NT_ENUM)->upgradeStaticPins(), nullptr);  // already current
}

TEST_F(NullObjectTest, RegistryReplacesItemsThroughTheirOwner) {
    const ItemRegistry& registry = ItemRegistry::instance();
    const uint32_t mixIndex = registry.rootCategory().subCategories.at("Fixtures").items.at("Mix").creatorIndex;
    Node* node = add(NT_FLOAT, "Value");
    Node* consumer = add(NT_MAT_MIX);
    consumer->pin(P_AMOUNT)->connectTo(node, 0);
    NodeItem* replaced = registry.replaceItem(mixIndex, node, false, false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->name(), "Value");
    EXPECT_EQ(consumer->pin(P_AMOUNT)->source(), replaced);
    NodeItem* created = registry.createItem(mixIndex, false, consumer->pin(P_BUMP), "", false, {0, 0});
    EXPECT_EQ(consumer->pin(P_BUMP)->ownedItem(), created);
    testsupport::LogCapture log;
    EXPECT_EQ(registry.replaceItem(mixIndex, nullptr, false, false), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Can't replace null item"});
}

class SettingsFile : public FileData {
public:
    explicit SettingsFile(const AttributeInfoTable& table)
        : FileData(&table, PackagedFileName(), "test") {}
    bool reportsProgress() const override { return false; }
    void load(FileDataProgressCallback, void*) override {}
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
    bool isValid() const override { return true; }
};

TEST_F(NullObjectTest, FileResourcesGetAttributeSetsAsSettings) {
    FileDataRef<SettingsFile> file(new SettingsFile(kFloatInfo.attributeInfos));
    AttributeSet* settings = fileDataSettings(*file);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->count(), 1u);
    EXPECT_EQ(&settings->infoSet(), &kFloatInfo.attributeInfos.infoSetForVersion(FileData::settingsVersion));
}

}  // namespace
}  // namespace Veltra::fixtures
