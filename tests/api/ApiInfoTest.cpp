// ApiInfo from the plug-in: application and system information, the type descriptions read through the
// exported records, the compatible types, the name look-ups and the render-pass table, with the lines the
// registries log for what they do not know.
#include <sys/utsname.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ApiFixtures.h"
#include "ServiceCalls.h"
#include "nodes/ItemRegistry.h"
#include "nodes/TypeRegistry.h"
#include "render/passes/RenderPassTable.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;

// In decimal this is 2147483632, the number in the "Unknown node type" line expected further down.
// The tests need a value that the registry does not hold, so that look-ups by type miss.
constexpr NodeType kUnregisteredNodeType = static_cast<NodeType>(0x7FFFFFF0);
constexpr NodeGraphType kUnregisteredGraphType = static_cast<NodeGraphType>(0x7FFFFFF0);

// "Linux " and the numbers of the kernel release, as uname reports it.
std::string expectedOsText() {
    // An empty text is the answer when uname itself fails.
    struct utsname names {};
    if (::uname(&names) != 0) return {};
    std::smatch parts;
    // The match results keep iterators into this string, so it has to stay alive and unchanged
    // until the return statement has read the groups.
    const std::string release = names.release;
    // Only the leading number is required. A release of "6.8.0-45-generic" gives 6, 8 and 0, while
    // "6.8-rc1" leaves the third group unmatched.
    std::regex_search(release, parts, std::regex(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?)"));
    // A group that did not match counts as 0, so "6.8" becomes "6.8.0". Indexing past the groups
    // of a failed search also gives an unmatched one, which makes the text "0.0.0".
    const auto part = [&](size_t i) { return parts[i].matched ? parts[i].str() : std::string("0"); };
    // The pointer size is that of this test program, not of the kernel: a 32-bit build on a 64-bit
    // kernel expects " 32-bit".
    return "Linux " + part(1) + "." + part(2) + "." + part(3) + (sizeof(void*) == 8 ? " 64-bit" : " 32-bit");
}

// The value of the first "key : value" line of /proc/cpuinfo with the key.
std::string procCpuinfoValue(const std::string& key) {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        // A line shorter than the key compares unequal as well, so it is skipped here and the
        // search from key.size() below starts within the line.
        if (colon == std::string::npos || line.compare(0, key.size(), key) != 0) continue;
        // Only blanks may stand between the key and the colon. With the key "model", the line
        // "model name : X" passes the prefix check, but the first non-blank is the "n" of "name"
        // and not the colon, so it is skipped.
        if (line.find_first_not_of(" \t", key.size()) != colon) continue;
        // A key with nothing after its colon gives the empty text; substr would throw on npos.
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    // Reached when no line has the key and also when the file cannot be opened, since getline then
    // fails at once. Callers cannot tell this from a key with an empty value.
    return {};
}

TEST(ApiInfoTest, VersionAndNameOfTheApplication) {
    const InfoCalls& info = infoCalls();
    // BinaryTableTest.cpp expects the same number as the content version of a written table, so a
    // new version changes both tests and the name below.
    EXPECT_EQ(info.veltraVersion(), 3040000);
    const char* name = info.veltraName();
    EXPECT_STREQ(name, "VeltraRender 3.04");
    EXPECT_EQ(info.veltraName(), name);  // built once, at one address
}

TEST(ApiInfoTest, OperatingSystemIsTheKernelRelease) {
    // The text is copied before the second call, so the last check compares contents even if both
    // calls hand out the same buffer.
    const std::string first = infoCalls().osVersionInfo();
    EXPECT_EQ(first, expectedOsText());
    EXPECT_EQ(infoCalls().osVersionInfo(), first);
}

TEST(ApiInfoTest, ProcessorFromTheSystemWithAndWithoutTextOutputs) {
    const InfoCalls& info = infoCalls();
    uint32_t clock = 12345;
    // The start value lies above the thread count of ordinary machines, so a call that leaves
    // cores unwritten fails the upper bound below.
    uint32_t cores = 12345;
    // Both text outputs are optional; with null for them the numbers still have to arrive.
    info.cpuInfo(nullptr, nullptr, clock, cores);
    EXPECT_GE(cores, 1u);
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1. It counts
    // hardware threads, several of which can share a core, so it serves only as an upper bound.
    EXPECT_LE(cores, std::max(1u, std::thread::hardware_concurrency()));
    // Not every architecture lists a frequency in /proc/cpuinfo, so a clock above 0 is demanded
    // only where the line exists.
    if (!procCpuinfoValue("cpu MHz").empty()) {
        EXPECT_GT(clock, 0u);
    }

    const char* vendor = nullptr;
    const char* model = nullptr;
    info.cpuInfo(&vendor, &model, clock, cores);
    ASSERT_NE(vendor, nullptr);
    ASSERT_NE(model, nullptr);
    // Where /proc/cpuinfo has no such line the helper gives the empty text, so the plug-in then
    // has to give an empty text too, and not null.
    EXPECT_EQ(std::string(vendor), procCpuinfoValue("vendor_id"));
    EXPECT_EQ(std::string(model), procCpuinfoValue("model name"));
}

// Each description is fetched twice, from the registry directly and through the plug-in's calls,
// and compared field by field. The literal values pin down the fixture's mix node, so a change to
// that fixture has to be repeated here.
TEST(ApiInfoTest, NodeGraphAndPinDescriptionsReadThroughTheExportedRecords) {
    const InfoCalls& info = infoCalls();
    const NodeInfo* model = ItemRegistry::instance().nodeInfo(NT_MAT_MIX);
    ASSERT_NE(model, nullptr);
    const ApiNodeInfo* node = info.nodeInfo(NT_MAT_MIX);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type, model->type);
    EXPECT_EQ(node->outputType, model->outputType);
    EXPECT_STREQ(node->category, "|Fixtures|Mix");
    EXPECT_EQ(node->category, model->category);
    EXPECT_EQ(node->defaultName, model->defaultName);
    EXPECT_EQ(node->evaluatesPins, model->evaluatesPins);
    EXPECT_EQ(node->isLinker, model->isLinker);
    // Five pins make 0 to 4 the valid indices; the next test uses 5 as the first index past the
    // list.
    EXPECT_EQ(node->pinInfoCount, 5u);
    EXPECT_EQ(node->attributeInfoCount, model->attributeInfoCount);
    EXPECT_EQ(node->iconId, model->iconId);
    EXPECT_EQ(node->colour, model->colour);

    const NodeGraphInfo* graphModel = ItemRegistry::instance().graphInfo(GT_STANDARD);
    ASSERT_NE(graphModel, nullptr);
    const ApiNodeGraphInfo* graph = info.graphInfo(GT_STANDARD);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->type, GT_STANDARD);
    EXPECT_EQ(graph->outputType, graphModel->outputType);
    EXPECT_EQ(graph->category, graphModel->category);
    EXPECT_EQ(graph->isInspectable, graphModel->isInspectable);
    EXPECT_EQ(graph->attributeInfoCount, graphModel->attributeInfoCount);
    EXPECT_EQ(graph->colour, graphModel->colour);

    // Index 1 is the second pin of the node, the one with the id P_BUMP. The order of the
    // fixture's pin list therefore matters to the checks below.
    const NodePinInfo& pinModel = model->pinInfos[1];
    const ApiNodePinInfo* pin = info.nodePinInfo(NT_MAT_MIX, 1);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->id, P_BUMP);
    EXPECT_EQ(pin->type, PT_FLOAT);
    EXPECT_STREQ(pin->name, "bump");
    EXPECT_STREQ(pin->label, "Bump");
    EXPECT_EQ(pin->colour, pinModel.colour);
    EXPECT_EQ(pin->defaultNodeType, NT_FLOAT);
    EXPECT_EQ(pin->endVersion, pinModel.endVersion);

    const ApiAttributeInfo* attribute = info.nodeAttributeInfo(NT_MAT_MIX, 0);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->id, A_VALUE);
    EXPECT_EQ(attribute->type, static_cast<uint32_t>(AT_FLOAT3));
}

// The two misses look different to a caller. A known type with a bad index gives a record that is
// not null but carries the unknown id, plus a log line; an unknown type gives null and logs
// nothing. A result that is not null is therefore no proof that the entry exists.
TEST(ApiInfoTest, IndexPastTheListGivesTheNullRecordWithTheLineAndAnUnknownTypeNullWithout) {
    const InfoCalls& info = infoCalls();
    const NodeInfo* mix = ItemRegistry::instance().nodeInfo(NT_MAT_MIX);
    const NodeGraphInfo* standard = ItemRegistry::instance().graphInfo(GT_STANDARD);
    ASSERT_TRUE(mix != nullptr && standard != nullptr);
    // The count itself is the first index past the list. It is read from the registry, so the test
    // still holds when a type gains attributes.
    const uint32_t attributes = mix->attributeInfoCount;
    const uint32_t graphAttributes = standard->attributeInfoCount;
    // All three look-ups log this text with the index at its end, the one for pins included.
    const std::string invalid = "Tried to access attribute info via invalid index ";
    {
        // The block ends this capture before the second one begins, which has to see no line at
        // all.
        testsupport::LogCapture log;
        const ApiAttributeInfo* atCount = info.nodeAttributeInfo(NT_MAT_MIX, attributes);
        ASSERT_NE(atCount, nullptr);
        EXPECT_EQ(atCount->id, A_UNKNOWN);
        EXPECT_EQ(atCount->type, static_cast<uint32_t>(AT_UNKNOWN));
        const ApiAttributeInfo* graphAtCount = info.graphAttributeInfo(GT_STANDARD, graphAttributes);
        ASSERT_NE(graphAtCount, nullptr);
        EXPECT_EQ(graphAtCount->id, A_UNKNOWN);
        const ApiNodePinInfo* pinAtCount = info.nodePinInfo(NT_MAT_MIX, 5);
        ASSERT_NE(pinAtCount, nullptr);
        EXPECT_EQ(pinAtCount->id, P_UNKNOWN);
        EXPECT_EQ(pinAtCount->type, PT_UNKNOWN);
        // The name of the null record is an empty text and not a null pointer, so it can be
        // printed without a check.
        EXPECT_STREQ(pinAtCount->name, "");
        // The lines stand in the order of the three calls above; moving a call means moving its
        // line.
        EXPECT_EQ(log.lines(), (Lines{invalid + std::to_string(attributes), invalid + std::to_string(graphAttributes),
                                      invalid + "5"}));
    }
    testsupport::LogCapture log;
    EXPECT_EQ(info.nodeInfo(kUnregisteredNodeType), nullptr);
    EXPECT_EQ(info.graphInfo(kUnregisteredGraphType), nullptr);
    // Index 0 is used so that the unknown type alone decides the result, not an index out of
    // range.
    EXPECT_EQ(info.nodeAttributeInfo(kUnregisteredNodeType, 0), nullptr);
    EXPECT_EQ(info.graphAttributeInfo(kUnregisteredGraphType, 0), nullptr);
    EXPECT_EQ(info.nodePinInfo(kUnregisteredNodeType, 0), nullptr);
    EXPECT_EQ(log.lines(), Lines{});
}

TEST(ApiInfoTest, CompatibleTypesAreTheRegistrysAndAnEmptyListIsNull) {
    const InfoCalls& info = infoCalls();
    std::vector<NodeGraphType> expectedGraphs;
    std::vector<NodeType> expectedNodes;
    ItemRegistry::instance().compatibleTypes(PT_FLOAT, expectedGraphs, expectedNodes);
    // With no node types the element comparison below would prove nothing, so the test stops here.
    ASSERT_FALSE(expectedNodes.empty());

    const NodeGraphType* graphs = nullptr;
    const NodeType* nodes = nullptr;
    // The odd start counts show whether the call writes them: an empty graph list has to turn 99
    // into 0.
    size_t graphCount = 99;
    size_t nodeCount = 99;
    info.getCompatibleTypes(PT_FLOAT, graphs, graphCount, nodes, nodeCount);
    ASSERT_EQ(nodeCount, expectedNodes.size());
    EXPECT_EQ(std::vector<NodeType>(nodes, nodes + nodeCount), expectedNodes);
    EXPECT_EQ(graphCount, expectedGraphs.size());
    // An empty list comes back as a null pointer, so elements are compared only when there are
    // some.
    if (graphCount > 0) {
        EXPECT_EQ(std::vector<NodeGraphType>(graphs, graphs + graphCount), expectedGraphs);
    }

    // Nothing in this program outputs geometry; the previous result is replaced by empty lists.
    info.getCompatibleTypes(PT_GEOMETRY, graphs, graphCount, nodes, nodeCount);
    // Before this call nodes pointed at the list for PT_FLOAT, which was not empty. Null here
    // shows that the call resets its outputs and does not just leave them when nothing fits.
    EXPECT_EQ(graphs, nullptr);
    EXPECT_EQ(graphCount, 0u);
    EXPECT_EQ(nodes, nullptr);
    EXPECT_EQ(nodeCount, 0u);
}

// The cases on item types need a live node and the root graph, hence the scene fixture. It has a
// suite name of its own because GoogleTest does not allow one suite to mix TEST and TEST_F.
class ApiInfoNamesTest : public ApiSceneTest {};

TEST_F(ApiInfoNamesTest, NamesAndIdsWithTheRegistrysLinesForWhatItDoesNotKnow) {
    const InfoCalls& info = infoCalls();
    Node* value = node(NT_FLOAT, "value");
    // The call is stored and not run while the table is built, so that each one runs inside its
    // own log capture in the loop below.
    struct Case {
        const char* what;
        std::function<std::string()> call;
        std::string result;
        Lines lines;
    };
    // Turns ids of different enumerations into one text form, so that they fit the same result
    // field as the names. An id look-up that fails is expected as "0".
    const auto id = [](auto value) { return std::to_string(static_cast<uint32_t>(value)); };
    // Names are matched with their case: "value" finds A_VALUE, while "Value" gives id 0 and a
    // line. A null name is reported like an empty one. An unknown id or type gives an empty text
    // and not null, from which std::string could not be built.
    const Case cases[] = {
        {"attribute id of \"value\"", [&] { return id(info.getAttributeId("value")); }, id(A_VALUE), {}},
        {"attribute id of \"Value\"", [&] { return id(info.getAttributeId("Value")); }, "0",
         {"Unknown attribute name 'Value'"}},
        {"attribute id of null", [&] { return id(info.getAttributeId(nullptr)); }, "0", {"Unknown attribute name ''"}},
        {"A_ name of \"value\"", [&] { return std::string(info.getAttributeIdNameOfName("value")); }, "A_VALUE", {}},
        {"A_ name of A_VALUE", [&] { return std::string(info.getAttributeIdName(A_VALUE)); }, "A_VALUE", {}},
        {"plain name of A_VALUE", [&] { return std::string(info.getAttributeName(A_VALUE)); }, "value", {}},
        {"plain name of an unknown id",
         [&] { return std::string(info.getAttributeName(static_cast<AttributeId>(0x7FFFFFF0))); }, "",
         {"Unknown attribute ID 2147483632"}},
        {"pin id of \"bump\"", [&] { return id(info.getPinId("bump")); }, id(P_BUMP), {}},
        {"pin id of \"Bump\"", [&] { return id(info.getPinId("Bump")); }, "0", {"Unknown pin name 'Bump'"}},
        {"P_ name of \"bump\"", [&] { return std::string(info.getPinIdNameOfName("bump")); }, "P_BUMP", {}},
        {"P_ name of P_BUMP", [&] { return std::string(info.getPinIdName(P_BUMP)); }, "P_BUMP", {}},
        {"plain name of P_BUMP", [&] { return std::string(info.getPinName(P_BUMP)); }, "bump", {}},
        {"node type name", [&] { return std::string(info.getNodeTypeName(NT_MAT_MIX)); }, "NT_MAT_MIX", {}},
        {"unknown node type", [&] { return std::string(info.getNodeTypeName(kUnregisteredNodeType)); }, "",
         {"Unknown node type 2147483632"}},
        {"graph type name", [&] { return std::string(info.getGraphTypeName(GT_STANDARD)); }, "GT_STANDARD", {}},
        {"pin type name", [&] { return std::string(info.getPinTypeName(PT_FLOAT)); }, "PT_FLOAT", {}},
        {"attribute type name", [&] { return std::string(info.getAttributeTypeName(AT_FLOAT3)); }, "AT_FLOAT3", {}},
        {"item type of a node", [&] { return std::string(info.getItemTypeName(handle(value))); }, "NT_FLOAT", {}},
        {"item type of a graph", [&] { return std::string(info.getItemTypeName(handle(&root))); }, "GT_STANDARD", {}},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps the lines of one look-up out of the next; an empty
        // expected list demands that a successful look-up logs nothing.
        testsupport::LogCapture log;
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(log.lines(), c.lines) << c.what;
    }
    testsupport::LogCapture log;
    info.getItemTypeName(nullptr);
    // Calling front on an empty list is undefined, so the test has to stop here if nothing was
    // logged. Only the first line is fixed; later ones and the returned name are left open.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), "Tried to access null item");
}

TEST(ApiInfoRenderPassTest, RowsNamesAndPinsOfTheTable) {
    const InfoCalls& info = infoCalls();
    const RenderPassDefinition& model = getRenderPassDefinition(RENDER_PASS_DIFFUSE);
    const ApiRenderPassDefinition* row = info.renderPassInfo(RENDER_PASS_DIFFUSE);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->renderPassId, RENDER_PASS_DIFFUSE);
    EXPECT_EQ(row->pinId, P_RENDER_PASS_DIFFUSE);
    EXPECT_STREQ(row->name, "Diffuse");
    EXPECT_STREQ(row->shortName, "Dif");
    EXPECT_EQ(row->description, model.description);
    EXPECT_EQ(row->isInfo, model.isInfo);
    EXPECT_EQ(row->blendingMode, BLENDING_MODE_ADD);
    EXPECT_EQ(row->group, RENDER_PASS_GROUP_BEAUTY);
    EXPECT_STREQ(row->blendingModeName, "Add");
    EXPECT_STREQ(row->groupName, "Beauty passes");
    EXPECT_STREQ(info.renderPassName(RENDER_PASS_DIFFUSE), "Diffuse");
    EXPECT_STREQ(info.renderPassShortName(RENDER_PASS_DIFFUSE), "Dif");
    EXPECT_EQ(info.renderPassIdToPinId(RENDER_PASS_DIFFUSE), P_RENDER_PASS_DIFFUSE);
    EXPECT_EQ(info.pinIdToRenderPassId(P_RENDER_PASS_DIFFUSE), RENDER_PASS_DIFFUSE);

    // The start value differs from the expected pass, so an output that the call leaves unwritten
    // shows. P_BUMP does the same for the pin below.
    RenderPassId pass = RENDER_PASS_EMIT;
    EXPECT_TRUE(info.findRenderPassIdForPinId(P_RENDER_PASS_DIFFUSE, pass));
    EXPECT_EQ(pass, RENDER_PASS_DIFFUSE);
    PinId pin = P_BUMP;
    EXPECT_TRUE(info.findPinIdForRenderPassId(RENDER_PASS_DIFFUSE, pin));
    EXPECT_EQ(pin, P_RENDER_PASS_DIFFUSE);

    uint32_t rows = 0;
    const RenderPassId* expected = getAllRenderPassIds(rows);
    size_t count = 0;
    const RenderPassId* ids = info.getAllRenderPassIds(count);
    // A pass added to the table changes this number. The check has to stop the test, because the
    // next line reads count elements from ids.
    ASSERT_EQ(count, 56u);
    EXPECT_EQ(std::vector<RenderPassId>(ids, ids + count), std::vector<RenderPassId>(expected, expected + rows));
    // This compares pointers: a second call has to give the same array and not a new copy.
    EXPECT_EQ(info.getAllRenderPassIds(count), ids);
}

// Three kinds of miss are told apart. The group and blending names give null with a line, the
// direct look-ups fall back to RENDER_PASS_BEAUTY with a line, and the find calls return false and
// log nothing.
TEST(ApiInfoRenderPassTest, ValuesOutsideTheTableAndItsEnumerations) {
    const InfoCalls& info = infoCalls();
    const auto unknownPass = static_cast<RenderPassId>(9999);
    struct Case {
        const char* what;
        // The checks sit inside the call because the result types differ; only the log lines are
        // compared in the loop.
        std::function<void()> call;
        Lines lines;
    };
    const Case cases[] = {
        {"group 6", [&] { EXPECT_STREQ(info.renderPassGroupName(RENDER_PASS_GROUP_MATERIAL), "Material passes"); }, {}},
        {"group 7", [&] { EXPECT_EQ(info.renderPassGroupName(static_cast<RenderPassGroupId>(7)), nullptr); },
         {"Enum id 7 not found"}},
        {"blending 3", [&] { EXPECT_STREQ(info.renderPassBlendingModeName(BLENDING_MODE_MULTIPLY), "Multiply"); }, {}},
        {"blending 4", [&] { EXPECT_EQ(info.renderPassBlendingModeName(static_cast<BlendingModeId>(4)), nullptr); },
         {"Enum id 4 not found"}},
        {"row of an unknown pass",
         [&] { EXPECT_EQ(info.renderPassInfo(unknownPass)->renderPassId, RENDER_PASS_BEAUTY); },
         {"render pass ID 9999 not found"}},
        {"pass of a pin of no pass", [&] { EXPECT_EQ(info.pinIdToRenderPassId(P_BUMP), RENDER_PASS_BEAUTY); },
         {"invalid pin ID " + std::to_string(static_cast<int>(P_BUMP))}},
        {"finding the pass of a pin of no pass",
         [&] {
             // On a miss this output keeps its start value. RENDER_PASS_EMIT is neither the wanted
             // pass nor the beauty pass that the direct look-up falls back to, so a write of
             // either would show.
             RenderPassId pass = RENDER_PASS_EMIT;
             EXPECT_FALSE(info.findRenderPassIdForPinId(P_BUMP, pass));
             EXPECT_EQ(pass, RENDER_PASS_EMIT);
         },
         {}},
        {"finding the pin of a pass not in the table",
         [&] {
             // The opposite direction does write its output on a miss: P_BUMP has to become
             // P_UNKNOWN. A caller cannot keep a default in the variable here as it can with the
             // pass above.
             PinId pin = P_BUMP;
             EXPECT_FALSE(info.findPinIdForRenderPassId(unknownPass, pin));
             EXPECT_EQ(pin, P_UNKNOWN);
         },
         {}},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        c.call();
        EXPECT_EQ(log.lines(), c.lines) << c.what;
    }
}

}  // namespace
}  // namespace Veltra::apitest
