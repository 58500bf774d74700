// ApiItem's null handles and missing attribute keys: what is logged with apiNodeSystem off and on, and the
// fallback values the queries give.
#include <functional>

#include "ApiFixtures.h"
#include "foundation/Log.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;

// Runs API calls on a node with a single attribute, which makes index 0 the one valid index and
// index 1 the first one past the end.
class ItemDiagnosticsTest : public ApiSceneTest {
protected:
    Node* value = node(NT_FLOAT, "value");  // one attribute: A_VALUE, plain name "value"

    // Runs the call with apiNodeSystem set as asked and returns what was logged meanwhile. The
    // lines are returned by value, so they outlive the capture.
    template <typename Call>
    Lines linesOf(bool flag, Call call) {
        ScopedApiNodeSystem scoped(flag);
        testsupport::LogCapture log;
        call();
        return log.lines();
    }
};

const std::string kNull = "Tried to access null item";

// With the flag off, a failed lookup logs the model's own report. With it on, a line naming the
// item and the key comes before that report. For a null handle the null report then appears twice,
// once ahead of each of the two lines.
TEST_F(ItemDiagnosticsTest, NullHandleAndMissingKeysLogTheModelsReportAndWithTheFlagNameTheItemFirst) {
    // The lines expected with the flag on begin with this description, so it is taken before the
    // table is built.
    const std::string item = describeItem(value);
    ApiItem* const v = handle(value);
    // One API call with the exact lines it must log, in order, with the flag off and with it on.
    struct Case {
        const char* what;
        std::function<void()> call;
        Lines off;
        Lines on;
    };
    // The number in parentheses is the attribute's id. Names are matched exactly, so both 'Value'
    // and 'A_VALUE' miss the attribute called 'value'. Clearing logs its action line ahead of the
    // lookup's lines, while asking for the name of a null handle logs the same line either way.
    const Case cases[] = {
        {"name of a null handle", [&] { EXPECT_STREQ(api.name(nullptr), ""); }, {kNull}, {kNull}},
        {"type by id, null handle", [&] { EXPECT_EQ(api.attrType(nullptr, A_VALUE), AT_UNKNOWN); },
         {kNull, "Tried to access attribute via invalid ID A_VALUE (185)"},
         {kNull, "NULL item doesn't have an attribute A_VALUE (185)", kNull,
          "Tried to access attribute via invalid ID A_VALUE (185)"}},
        {"type by name, null handle", [&] { EXPECT_EQ(api.attrTypeByName(nullptr, "value"), AT_UNKNOWN); },
         {kNull, "Tried to access attribute via invalid name 'value'"},
         {kNull, "NULL item doesn't have an attribute 'value'", kNull,
          "Tried to access attribute via invalid name 'value'"}},
        {"type by index, null handle", [&] { EXPECT_EQ(api.attrTypeIx(nullptr, 0), AT_UNKNOWN); },
         {kNull, "Tried to access attribute via invalid index 0"},
         {kNull, "NULL item doesn't have an attribute [0]", kNull, "Tried to access attribute via invalid index 0"}},
        {"type by a missing id", [&] { EXPECT_EQ(api.attrType(v, A_SCALE), AT_UNKNOWN); },
         {"Tried to access attribute via invalid ID A_SCALE (139)"},
         {item + " doesn't have an attribute A_SCALE (139)", "Tried to access attribute via invalid ID A_SCALE (139)"}},
        {"type by a name that differs in case", [&] { EXPECT_EQ(api.attrTypeByName(v, "Value"), AT_UNKNOWN); },
         {"Tried to access attribute via invalid name 'Value'"},
         {item + " doesn't have an attribute 'Value'", "Tried to access attribute via invalid name 'Value'"}},
        {"id of the A_ name", [&] { EXPECT_EQ(api.attrId(v, "A_VALUE"), A_UNKNOWN); },
         {"Tried to access attribute via invalid name 'A_VALUE'"},
         {item + " doesn't have an attribute 'A_VALUE'", "Tried to access attribute via invalid name 'A_VALUE'"}},
        {"id at the attribute count", [&] { EXPECT_EQ(api.attrIdIx(v, api.attrCount(v)), A_UNKNOWN); },
         {"Tried to access attribute via invalid index 1"},
         {item + " doesn't have an attribute [1]", "Tried to access attribute via invalid index 1"}},
        {"clearing by a missing id", [&] { api.clearAttr(v, A_SCALE, false); },
         {"Tried to access attribute via invalid ID A_SCALE (139)"},
         {"clearing the attribute A_SCALE (139) of " + item, item + " doesn't have an attribute A_SCALE (139)",
          "Tried to access attribute via invalid ID A_SCALE (139)"}},
    };
    for (const Case& c : cases) {
        // Each call runs twice, once per flag value, so a call in the table must leave the node as
        // it found it.
        EXPECT_EQ(linesOf(false, c.call), c.off) << c.what;
        EXPECT_EQ(linesOf(true, c.call), c.on) << c.what << ", apiNodeSystem on";
    }
}

// The has and find members are the quiet way to ask for a key: a miss logs nothing even with the
// flag on, whereas the type and id queries report it.
TEST_F(ItemDiagnosticsTest, HasAndFindAskWithoutLoggingAndLeaveTheIndexOfAMissingKey) {
    for (bool flag : {false, true}) {
        // An arbitrary value that is no valid index here, so any write by a failed search would
        // show.
        uint32_t index = 77;
        const Lines lines = linesOf(flag, [&] {
            EXPECT_FALSE(api.findAttr(handle(value), A_SCALE, index));
            EXPECT_FALSE(api.findAttrByName(handle(value), "Value", index));
            EXPECT_FALSE(api.hasAttr(handle(value), A_SCALE));
            EXPECT_FALSE(api.hasAttrByName(handle(value), "A_VALUE"));
        });
        EXPECT_EQ(index, 77u);
        EXPECT_EQ(lines, Lines{});
        EXPECT_TRUE(api.findAttrByName(handle(value), "value", index));
        EXPECT_EQ(index, 0u);
        // The search by name has just set the index to 0. Another value is put in so that the
        // search by id has to write the 0 itself.
        index = 5;
        EXPECT_TRUE(api.findAttr(handle(value), A_VALUE, index));
        EXPECT_EQ(index, 0u);
        EXPECT_TRUE(api.hasAttr(handle(value), A_VALUE));
    }
}

TEST_F(ItemDiagnosticsTest, QueriesGiveTheAttributesDescriptionOrTheNullAttributesOne) {
    ApiItem* const v = handle(value);
    EXPECT_EQ(api.attrCount(v), 1u);
    EXPECT_EQ(api.attrId(v, "value"), A_VALUE);
    EXPECT_EQ(api.attrIdIx(v, 0), A_VALUE);
    EXPECT_STREQ(api.attrName(v, A_VALUE), "value");
    EXPECT_STREQ(api.attrNameIx(v, 0), "value");
    EXPECT_EQ(api.attrType(v, A_VALUE), AT_FLOAT3);
    const ApiAttributeInfo* info = api.attrInfoByName(v, "value");
    // The addresses are compared, not the contents: the API hands out the model's own info object
    // under its own type. The fields read below therefore depend on both types agreeing in layout.
    EXPECT_EQ(static_cast<const void*>(info), &value->attributes().attribute(A_VALUE).info());
    EXPECT_EQ(info->id, A_VALUE);
    EXPECT_EQ(info->type, AT_FLOAT3);
    EXPECT_FALSE(info->isArray);
    EXPECT_STREQ(info->description, "The value");
    EXPECT_EQ(info->endVersion, kEndVersionNever);
    // Lookups by index, by id and by name all have to arrive at the same object.
    EXPECT_EQ(api.attrInfoIx(v, 0), info);
    EXPECT_EQ(api.attrInfo(v, A_VALUE), info);

    // Keeps the reports of the failed lookups below in a capture; their text is covered by the
    // table test above.
    testsupport::LogCapture log;
    EXPECT_STREQ(api.attrName(v, A_SCALE), "unknown");
    // A missing key gives a fallback description instead of a null pointer, so a plug-in can read
    // its fields, and the type AT_UNKNOWN tells it that nothing was found.
    const ApiAttributeInfo* missing = api.attrInfo(v, A_SCALE);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->id, 0u);
    EXPECT_EQ(missing->type, AT_UNKNOWN);
    EXPECT_EQ(missing->endVersion, 0xFFFFFFFFu);
    EXPECT_STREQ(missing->description, "Null attribute used as fallback in case an attribute can't be found");
    // Index 3 is past the only attribute, and a missing attribute counts as not dirty.
    EXPECT_FALSE(api.isDirtyAttrIx(v, 3));
}

TEST(ApiLogFlagTest, ApiNodeSystemIsRegisteredAndOffByDefault) {
    EXPECT_TRUE(isLogFlagRegistered("apiNodeSystem"));
    // The flag is one global for the whole process, so this holds only as long as tests that
    // switch it on also put it back.
    EXPECT_EQ(apiNodeSystem, 0);
}

// Queries on a null handle are answered by the shared null node, so they give neutral values
// instead of crashing.
TEST_F(ItemDiagnosticsTest, ANullHandleStandsForTheNullNode) {
    testsupport::LogCapture log;
    EXPECT_EQ(api.version(nullptr), 0u);
    EXPECT_EQ(api.time(nullptr), 0.0f);
    EXPECT_TRUE(api.isNode(nullptr));
    EXPECT_FALSE(api.isGraph(nullptr));
    // The null node is handed out as a real node, but it is no graph, so the conversion to a graph
    // on the next line gives a null pointer.
    EXPECT_EQ(static_cast<const void*>(api.toNode(nullptr)), &NullNode::instance());
    EXPECT_EQ(api.toGraph(nullptr), nullptr);
    EXPECT_FALSE(api.hasOwner(nullptr));
    EXPECT_EQ(api.attrCount(nullptr), 0u);
    // One line for each of the eight queries above; a query added there changes this number.
    EXPECT_EQ(log.count(kNull), 8);
    log.clear();
    // Asks for evaluation as well. The null node has version 0, as checked above, so the
    // evaluation is refused with a second line.
    api.clearAllAttr(nullptr, true);
    EXPECT_EQ(log.lines(), (Lines{kNull, "We can't evaluate items of a different version (version 0)!"}));
}

}  // namespace
}  // namespace Veltra::apitest
