// The node graph window's state text: the XML written (the split as its shortest decimal), and the lines of texts that cannot be read.
#include <gtest/gtest.h>

#include "ApiNodeGraphWindowState.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;

TEST(NodeGraphWindowStateTest, TheTextHoldsTheWindowStateAndTheSplitUnderState) {
    // The float nearest to 0.7 is about 0.69999999, yet it is written as 0.7, the shortest decimal
    // that reads back as the same float. That is why the split can be compared exactly below.
    const std::string text = nodeGraphWindowStateText(nodeGraphWindowStateTree({"fs 10 20 300 400", 0.7f}));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<state>\n"
              " <windowState>fs 10 20 300 400</windowState>\n"
              " <splitPosition>0.7</splitPosition>\n"
              "</state>\n");
    const std::optional<NodeGraphWindowState> read = readNodeGraphWindowState(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->windowState, "fs 10 20 300 400");
    EXPECT_EQ(read->splitPosition, 0.7f);
}

TEST(NodeGraphWindowStateTest, AnUnreadableTextNamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* line;
    };
    // The first text lacks its closing tag and fails in the parser. The others parse, and the
    // first key that cannot be used is named. A split that is present but is no finite number,
    // such as half or nan, is reported like an absent one.
    const Case cases[] = {
        {"<state><windowState>1 2 3 4</windowState>", "failed to parse the window state: '"},
        {"", "did not find key 'state'"},
        {"<other/>", "did not find key 'state'"},
        {"<state><splitPosition>0.5</splitPosition></state>", "did not find key 'windowState'"},
        {"<state><windowState>1 2 3 4</windowState></state>", "did not find key 'splitPosition'"},
        {"<state><windowState>1 2 3 4</windowState><splitPosition>half</splitPosition></state>",
         "did not find key 'splitPosition'"},
        {"<state><windowState>1 2 3 4</windowState><splitPosition>nan</splitPosition></state>",
         "did not find key 'splitPosition'"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, because several cases expect the same line and an earlier
        // one must not satisfy a later check.
        LogCapture log;
        EXPECT_FALSE(readNodeGraphWindowState(c.text)) << c.text;
        EXPECT_TRUE(log.contains(c.line)) << c.text;
    }
}
