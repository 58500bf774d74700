// The type registry against the enumerations, its gaps, the plain-name lookups and the registration checks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "nodes/TypeRegistry.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// Compares the type registry with the enumerators of ModelTypeList.inc in both directions: each
// listed entry must resolve, and values that are not listed must give an empty name and one log
// message. Values are grouped under their kind's name, which nameOf() uses to pick the registry
// lookup. The other tests cover plain names, refused registrations and the name hash. Log captures
// check silence as well as messages, so they are cleared wherever earlier lines would spoil a
// comparison.
struct Expected {
    std::map<std::string, std::set<uint32_t>> values;  // kind -> values
    int typeCount = 0;
    int idCount = 0;
};

std::string nameOf(const TypeRegistry& r, const std::string& kind, uint32_t v) {
    if (kind == "AttributeType") return r.attributeTypeName(static_cast<AttributeType>(v));
    if (kind == "NodePinType") return r.pinTypeName(static_cast<NodePinType>(v));
    if (kind == "NodeGraphType") return r.graphTypeName(static_cast<NodeGraphType>(v));
    if (kind == "NodeType") return r.nodeTypeName(static_cast<NodeType>(v));
    if (kind == "AttributeId") return r.attributeIdName(static_cast<AttributeId>(v));
    // Any kind not named above ends up here as a pin ID, so a new kind needs its own line first.
    return r.pinIdName(static_cast<PinId>(v));
}

TEST(TypeRegistryTest, EveryEnumeratorMatchesTheRegistry) {
    const TypeRegistry& r = TypeRegistry::instance();
    testsupport::LogCapture capture;
    struct Row {
        const char* kind;
        uint32_t value;
        const char* name;
        const char* plain;
    };
    // The list is included with both macros defined, so each entry becomes a row whose value and
    // text come from the same token. An entry MODEL_TYPE(NodeType, NT_IN_TEXTURE) would give
    // {"NodeType", NT_IN_TEXTURE, "NT_IN_TEXTURE", nullptr}; types have no plain name.
    static const Row rows[] = {
#define MODEL_TYPE(Kind, Name) {#Kind, Name, #Name, nullptr},
#define MODEL_ID(Kind, Name, Plain) {#Kind, Name, #Name, Plain},
#include "ModelTypeList.inc"
#undef MODEL_TYPE
#undef MODEL_ID
    };
    Expected e;
    for (const Row& row : rows) {
        const std::string kind = row.kind;
        // A set, so enumerators sharing a value count once in the sizes checked below.
        e.values[kind].insert(row.value);
        EXPECT_EQ(nameOf(r, kind, row.value), row.name);
        if (kind == "AttributeId") {
            EXPECT_STREQ(r.attributeName(AttributeId(row.value)), row.plain);
            // Looking the plain name up again must return the same value, which holds only while
            // plain names are unique within their kind.
            EXPECT_EQ(uint32_t(r.attributeId(row.plain)), row.value);
            EXPECT_STREQ(r.attributeIdName(row.plain), row.name);
        } else if (kind == "PinId") {
            EXPECT_STREQ(r.pinName(PinId(row.value)), row.plain);
            EXPECT_EQ(uint32_t(r.pinId(row.plain)), row.value);
            EXPECT_STREQ(r.pinIdName(row.plain), row.name);
        }
    }
    EXPECT_TRUE(capture.lines().empty());

    // Fixed totals catch an entry dropped from the list and the registry alike, which the row
    // checks would miss. They change whenever an enumerator is added or removed.
    EXPECT_EQ(e.values["AttributeType"].size(), 14u);
    EXPECT_EQ(e.values["NodePinType"].size(), 28u);
    EXPECT_EQ(e.values["NodeGraphType"].size(), 8u);
    EXPECT_EQ(e.values["NodeType"].size(), 155u);
    EXPECT_EQ(e.values["AttributeId"].size(), 256u);
    EXPECT_EQ(e.values["PinId"].size(), 323u);
    EXPECT_EQ(r.attributeTypes().size(), 14u);
    EXPECT_EQ(r.pinTypes().size(), 28u);
    EXPECT_EQ(r.graphTypes().size(), 8u);
    EXPECT_EQ(r.nodeTypes().size(), 155u);
    // Sets ignore the registry's order; together with the equal sizes above they also rule out
    // duplicates.
    auto asSet = [](const auto& list) {
        std::set<uint32_t> s;
        for (auto v : list) s.insert(v);
        return s;
    };
    EXPECT_EQ(asSet(r.nodeTypes()), e.values["NodeType"]);
    EXPECT_EQ(asSet(r.attributeTypes()), e.values["AttributeType"]);

    // Every gap up to one past the largest value logs its message and gives the empty text.
    const std::map<std::string, std::string> messages{
        {"AttributeType", "Unknown attribute type %d"}, {"NodePinType", "Unknown node pin type %d"},
        {"NodeGraphType", "Unknown node graph type %d"}, {"NodeType", "Unknown node type %d"},
        {"AttributeId", "Unknown attribute ID %d"},      {"PinId", "Unknown pin ID %d"}};
    for (const auto& [kind, values] : e.values) {
        // The set is ordered, so its last element is the largest. Values 0, 1 and 3 would give
        // last = 4 and probe 2 and 4.
        const uint32_t last = *values.rbegin() + 1;
        for (uint32_t v = 0; v <= last; ++v) {
            if (values.count(v)) continue;
            // Each probe starts with an empty capture, so the comparison below proves exactly one
            // message per lookup.
            capture.clear();
            EXPECT_EQ(nameOf(r, kind, v), "") << kind << " " << v;
            char expected[64];
            snprintf(expected, sizeof expected, messages.at(kind).c_str(), int(v));
            ASSERT_EQ(capture.lines(), std::vector<std::string>{expected}) << kind;
        }
    }
}

TEST(TypeRegistryTest, PlainNameLookupsAreExact) {
    const TypeRegistry& r = TypeRegistry::instance();
    testsupport::LogCapture capture;
    // The trailing space is part of the registered name. Lookups do not trim: the same word
    // without it is a miss further down.
    EXPECT_EQ(r.pinId("efficiency "), P_EFFICIENCY);
    EXPECT_EQ(uint32_t(P_EFFICIENCY), 40u);
    EXPECT_EQ(r.pinId("falloff index"), P_FALLOFF);
    EXPECT_EQ(r.attributeId("filename"), A_FILENAME);
    // "unknown" is a registered name and resolves silently. A miss returns the same value, so only
    // the log tells the two apart.
    EXPECT_EQ(r.attributeId("unknown"), A_UNKNOWN);
    EXPECT_EQ(r.pinIdName("unknown"), std::string("P_UNKNOWN"));
    // Attributes and pins have separate name tables, so one plain name can stand for an ID in
    // each.
    EXPECT_EQ(r.attributeId("diffuse"), A_OBJIMP_DIFFUSE);
    EXPECT_EQ(r.pinId("diffuse"), P_DIFFUSE);
    EXPECT_TRUE(capture.lines().empty());

    EXPECT_EQ(r.pinId("efficiency"), P_UNKNOWN);
    EXPECT_EQ(r.attributeId("Filename"), A_UNKNOWN);
    EXPECT_STREQ(r.attributeIdName("Filename"), "");
    // Null counts as a miss and is logged as an empty name.
    EXPECT_EQ(r.pinId(nullptr), P_UNKNOWN);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Unknown pin name 'efficiency'",
                                                         "Unknown attribute name 'Filename'",
                                                         "Unknown attribute name 'Filename'",
                                                         "Unknown pin name ''"}));
}

TEST(TypeRegistryTest, BuildingTheBuiltInListsLogsNothing) {
    testsupport::LogCapture capture;
    // Built here because the shared instance may already exist, and messages from its construction
    // would then have escaped the capture.
    TypeRegistry registry;
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_STREQ(registry.nodeTypeName(NT_IN_TEXTURE), "NT_IN_TEXTURE");
}

TEST(TypeRegistryTest, RegistrationRefusesBadEntries) {
    // Passing false starts with empty lists, so small values are free and the final count covers
    // just this test's entries.
    TypeRegistry r(false);
    testsupport::LogCapture capture;
    r.addNodeType("NT_A", 5);
    r.addNodeType("NT_B", 5);
    r.addNodeType("", 6);
    r.addGraphType(nullptr, 2);
    r.addAttributeId("A_X", 1, "x");
    r.addAttributeId("A_Y", 1, "y");
    // The value 2 is free but the plain name is taken, and the whole entry is refused: attribute 2
    // has no name afterwards.
    r.addAttributeId("A_Z", 2, "x");
    r.addAttributeId("", 3, "w");
    r.addAttributeId("A_W", 3, nullptr);
    r.addAttributeId("A_R", 484, "r");
    r.addPinId("P_R", 2576, "r");
    // Accepted without a message although an attribute already uses "x", because pins are checked
    // against pins.
    r.addPinId("P_X", 7, "x");
    // Twelve registrations give nine messages, in call order; NT_A, A_X and P_X are the three that
    // succeed.
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "Node type 5 is specified more than once ('NT_A' and 'NT_B')",
                  "Invalid name specified for node type 6",
                  "Invalid name specified for node graph type 2",
                  "Attribute ID 1 is specified more than once ('A_X' and 'A_Y')",
                  "Attribute name 'x' is specified more than once ('A_X' and 'A_Z')",
                  "Invalid ID name specified for attribute ID 3",
                  "Invalid attribute name specified for attribute ID 3",
                  "A disallowed attribute ID (484) was used. Please use a different attribute ID.",
                  "A disallowed pin ID (2576) was used. Please use a different pin ID.",
              }));
    capture.clear();
    // The first registration of a value wins; the refused duplicate does not overwrite it.
    EXPECT_STREQ(r.nodeTypeName(NodeType(5)), "NT_A");
    EXPECT_EQ(uint32_t(r.attributeId("x")), 1u);
    EXPECT_EQ(uint32_t(r.pinId("x")), 7u);
    EXPECT_STREQ(r.attributeName(AttributeId(2)), "");
    EXPECT_EQ(uint32_t(r.attributeId("r")), 0u);
    EXPECT_EQ(r.nodeTypes().size(), 1u);
}

TEST(TypeRegistryTest, NameHashMultipliesAndXorsSignedBytes) {
    EXPECT_EQ(registryNameHash(""), 0u);
    // The hash starts at 0 and for each byte multiplies, then XORs: 0 * 16777619 ^ 97 = 97. The
    // next line continues from that 97.
    EXPECT_EQ(registryNameHash("a"), 97u);
    EXPECT_EQ(registryNameHash("ab"), (97u * 16777619u) ^ 98u);
    // Bytes count as signed: 0xE9 is -23.
    EXPECT_EQ(registryNameHash("\xE9"), 0xFFFFFFE9u);
}

}  // namespace
