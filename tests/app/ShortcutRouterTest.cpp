// Key presses and their descriptions, and the shortcut router: building the tables, routing over candidate
// handlers, replacing a mapping, and the mapping tree written and read back.
#include <gtest/gtest.h>

#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "app/ShortcutRouter.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using boost::property_tree::ptree;
using testsupport::LogCapture;

namespace {

TEST(KeyPressText, DescriptionsParseBackToTheSameKey) {
    const KeyPress keys[] = {KeyPress('A', KeyPress::kCtrl),
                             KeyPress('Z', KeyPress::kCtrl | KeyPress::kShift),
                             KeyPress(KeyPress::kEscape),
                             KeyPress(KeyPress::kF1 + 4, KeyPress::kAlt),
                             KeyPress(KeyPress::kDelete),
                             KeyPress(KeyPress::kSpace, KeyPress::kShift),
                             KeyPress('+', KeyPress::kCtrl),
                             KeyPress('1')};
    for (const KeyPress& key : keys) {
        const std::string text = key.textDescription();
        EXPECT_EQ(KeyPress::createFromDescription(text), key) << text;
    }
    EXPECT_EQ(KeyPress('z', KeyPress::kCtrl | KeyPress::kShift).textDescription(), "ctrl + shift + Z");
    EXPECT_EQ(KeyPress::createFromDescription(" Ctrl + a "), KeyPress('A', KeyPress::kCtrl));
    for (const char* bad : {"", "ctrl +", "no such key", "F99", "shift + F0"})
        EXPECT_FALSE(KeyPress::createFromDescription(bad).isValid()) << bad;
}

TEST(KeyPressText, EqualityFollowsTheToolkitRule) {
    EXPECT_EQ(KeyPress('a', KeyPress::kCtrl), KeyPress('A', KeyPress::kCtrl));
    EXPECT_NE(KeyPress('A', KeyPress::kCtrl), KeyPress('A', KeyPress::kCtrl | KeyPress::kShift));
    EXPECT_EQ(KeyPress('A', 0, U'a'), KeyPress('A', 0, 0));
    EXPECT_NE(KeyPress('A', 0, U'a'), KeyPress('A', 0, U'b'));
    EXPECT_NE(KeyPress(KeyPress::kF1), KeyPress(KeyPress::kF1 + 1));
}

class RecordingHandler : public ShortcutHandler {
public:
    std::vector<int32_t> accepted;
    std::vector<int32_t> asked, handled;
    explicit RecordingHandler(std::vector<int32_t> commands) : accepted(std::move(commands)) {}
    bool canHandleCommand(int32_t id) override {
        asked.push_back(id);
        return std::find(accepted.begin(), accepted.end(), id) != accepted.end();
    }
    void handleCommand(int32_t id) override { handled.push_back(id); }
};

class ShortcutRouterTest : public ::testing::Test {
protected:
    const KeyPress undoKey{'Z', KeyPress::kCtrl};
    const KeyPress saveKey{'S', KeyPress::kCtrl};
    ShortcutRouter router;
    ShortcutRouterTest() {
        // Out of order on purpose: the mappings follow the command ids.
        router.buildMappings({{30, undoKey}, {16, saveKey}, {20, undoKey}, {25, KeyPress()}});
    }
};

TEST_F(ShortcutRouterTest, CommandsWithoutADefaultKeyHaveNoMapping) {
    const std::vector<ShortcutMapping> mappings = router.getMappings();
    ASSERT_EQ(mappings.size(), 3u);
    EXPECT_EQ(mappings[0].commandId, 16);
    EXPECT_EQ(mappings[1].commandId, 20);
    EXPECT_EQ(mappings[2].commandId, 30);
    EXPECT_TRUE(router.getShortcutKeys(25).empty());
    EXPECT_EQ(router.getShortcutKeys(16), (std::vector<KeyPress>{saveKey}));
}

TEST_F(ShortcutRouterTest, SharedKeyRunsTheLowerIdOnTheFirstCandidateThatAcceptsIt) {
    RecordingHandler pane({30});
    RecordingHandler window({20, 30});
    EXPECT_TRUE(router.route(KeyPress('z', KeyPress::kCtrl), {&pane, &window}));
    EXPECT_EQ(pane.handled, (std::vector<int32_t>{30}));
    EXPECT_EQ(pane.asked, (std::vector<int32_t>{20, 30}));
    EXPECT_TRUE(window.asked.empty());

    RecordingHandler deaf({});
    EXPECT_TRUE(router.route(undoKey, {nullptr, &deaf, &window}));
    EXPECT_EQ(window.handled, (std::vector<int32_t>{20}));
    EXPECT_EQ(deaf.asked, (std::vector<int32_t>{20, 30}));
}

TEST_F(ShortcutRouterTest, KeysWithOtherModifiersOrUnacceptedCommandsAreNotConsumed) {
    RecordingHandler window({16, 20, 30});
    EXPECT_FALSE(router.route(KeyPress('Z', KeyPress::kCtrl | KeyPress::kShift), {&window}));
    EXPECT_FALSE(router.route(KeyPress('Z'), {&window}));
    EXPECT_TRUE(window.asked.empty());
    RecordingHandler other({99});
    EXPECT_FALSE(router.route(saveKey, {&other}));
}

TEST_F(ShortcutRouterTest, SetMappingMovesTheCommandToItsNewKeys) {
    const KeyPress newKey(KeyPress::kF1 + 1);
    EXPECT_TRUE(router.setMapping({16, {newKey}}));
    RecordingHandler window({16});
    EXPECT_FALSE(router.route(saveKey, {&window}));
    EXPECT_TRUE(router.route(newKey, {&window}));
    EXPECT_EQ(router.getShortcutKeys(16), (std::vector<KeyPress>{newKey}));
    EXPECT_FALSE(router.setMapping({25, {newKey}}));  // no mapping to replace
}

TEST_F(ShortcutRouterTest, WrittenTreeReadsBackWithIdsAndKeys) {
    router.setMapping({20, {undoKey, KeyPress(KeyPress::kBackspace, KeyPress::kAlt)}});
    std::ostringstream xml;
    boost::property_tree::write_xml(xml, router.writeMappings());
    EXPECT_NE(xml.str().find("<shortcutKey default=\"true\">ctrl + S</shortcutKey>"), std::string::npos) << xml.str();

    ptree read;
    std::istringstream in(xml.str());
    boost::property_tree::read_xml(in, read);
    std::map<int32_t, ShortcutMapping> mappings;
    ASSERT_TRUE(ShortcutRouter::readMappings(read, mappings));
    ASSERT_EQ(mappings.size(), 3u);
    EXPECT_EQ(mappings[16].keys, (std::vector<KeyPress>{saveKey}));  // the default key as parsed
    EXPECT_EQ(mappings[20].keys, (std::vector<KeyPress>{undoKey, KeyPress(KeyPress::kBackspace, KeyPress::kAlt)}));
    EXPECT_EQ(mappings[30].keys, (std::vector<KeyPress>{undoKey}));
}

ptree treeOf(const std::string& xml) {
    ptree tree;
    std::istringstream in(xml);
    boost::property_tree::read_xml(in, tree);
    return tree;
}

TEST(ShortcutMappingReader, FailuresAreReportedAndKeepWhatWasRead) {
    struct Case {
        const char* xml;
        std::vector<std::string> log;
        size_t kept;
    };
    const Case cases[] = {
        {"<other/>", {"key 'mappings' not found"}, 0},
        {"<mappings><mapping><commandId> 5 </commandId><shortcutKeys><shortcutKey>F2</shortcutKey></shortcutKeys>"
         "</mapping><mapping><commandId>6</commandId><shortcutKeys><shortcutKey>ctrl + nothing</shortcutKey>"
         "</shortcutKeys></mapping></mappings>",
         {"invalid keypress for command 6", "failed to deserialize mapping"},
         1},
        {"<mappings><mapping><commandId>5x</commandId><shortcutKeys/></mapping></mappings>",
         {"key 'commandId' is missing", "failed to deserialize mapping"},
         0},
        {"<mappings><mapping><commandId>5</commandId></mapping></mappings>",
         {"key 'shortcutKeys' is missing", "failed to deserialize mapping"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::map<int32_t, ShortcutMapping> mappings;
        mappings[1] = {1, {KeyPress('Q')}};  // from before: stays
        LogCapture log;
        EXPECT_FALSE(ShortcutRouter::readMappings(treeOf(c.xml), mappings));
        EXPECT_EQ(log.lines(), c.log);
        EXPECT_EQ(mappings.size(), 1 + c.kept);
        EXPECT_EQ(mappings[1].keys, (std::vector<KeyPress>{KeyPress('Q')}));
    }
    std::map<int32_t, ShortcutMapping> none;
    EXPECT_TRUE(ShortcutRouter::readMappings(treeOf("<mappings/>"), none));
    EXPECT_TRUE(none.empty());
}

}  // namespace

namespace {

TEST(ShortcutRouterHandlers, RegisteredOnceInOrderUntilRemoved) {
    ShortcutRouter router;
    RecordingHandler first({1}), second({2});
    router.addHandler(&first);
    router.addHandler(&second);
    router.addHandler(&first);
    router.addHandler(nullptr);
    EXPECT_EQ(router.handlers(), (std::vector<ShortcutHandler*>{&first, &second}));
    router.removeHandler(&first);
    router.removeHandler(&first);
    EXPECT_EQ(router.handlers(), (std::vector<ShortcutHandler*>{&second}));
}

}  // namespace
