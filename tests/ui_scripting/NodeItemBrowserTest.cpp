// The "Items" tab: version texts, a node type's description against a golden text, the rows and their maps,
// the local preferences type listed although internal, headings that keep the text, pages of types that are
// not listed, graph descriptions and the error for a type without a description.
#include <gtest/gtest.h>

#include <algorithm>

#include "guitestsupport/GuiTest.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePinInfo.h"
#include "nodes/TypeRegistry.h"
#include "scripting/NodeItemBrowser.h"
#include "scripting/VersionText.h"
#include "testsupport/LogCapture.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace prefs_test {
namespace {

using namespace Veltra;

struct VersionCase {
    uint32_t version;
    const char* text;
};

class VersionTexts : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTexts, ReadAsMajorMinorAndBuild) { EXPECT_EQ(versionText(GetParam().version), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Versions, VersionTexts,
                         testing::Values(VersionCase{3040000, "3.04"}, VersionCase{1210000, "1.21"},
                                         VersionCase{3030005, "3.03.0005"}, VersionCase{0, "1.00"},
                                         VersionCase{0xFFFFFFFE, "current"}, VersionCase{0xFFFFFFFF, "current"}));

// A type the program has no description of, described here: a linker with every kind of attribute line.
constexpr NodeType kDescribedType = NT_CAM_CUSTOM;

NodeItem* noItem(const NodeInfo&, NodeItemOwner*, const char*, bool, bool, Vec2<float>) { return nullptr; }

const AttributeInfo kDescribedAttributes[] = {
    {A_VALUE, "Four ints", Vec4<int>{1, 2, 3, 4}, 0, 0xFFFFFFFF},
    {A_ALLOW_STATISTICS_COLLECTION, "New switch", true, 3030005, 0xFFFFFFFF},
    {A_ASPECT_RATIO, AT_INT, true, "Ratios", 0, 0xFFFFFFFF},
    {A_BACKGROUND_IMAGE_PATH, "The file", static_cast<uint32_t>(A_SCRIPT), 0, 0xFFFFFFFF, false},
    {A_SCRIPT, "The package", 0u, 0, 0xFFFFFFFF, false},
    {A_SCRIPT_DIRECTORY, "Half", 0.5f, 0, 0xFFFFFFFF},
};

const NodeInfo& describedInfo() {
    static const NodePinInfo pins[] = {
        {P_AMOUNT, PT_FLOAT, "Amount", "How much", "", NT_UNKNOWN},
        {P_INPUT, PT_TEXTURE, "Input", "The linked texture", "", NT_UNKNOWN, 2000000, 3040000},
    };
    static const NodeInfo info(kDescribedType, PT_TEXTURE, "|Test|Described", "Described", 26, NODE_INPUT_LINKER,
                               noItem, pins, 2, kDescribedAttributes, 6);
    return info;
}

class NodeItemBrowserTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const NodeInfo& described = describedInfo();
        ASSERT_EQ(ItemRegistry::instance().nodeInfo(kDescribedType), &described);
        browser = std::make_unique<NodeItemBrowser>();
        show(*browser, 900, 500);
    }
    void TearDown() override {
        GuiTest::TearDown();
        browser.reset();
    }
    std::string text() { return browser->descriptionView().getText().toStdString(); }
    int rowNamed(const std::string& name) {
        const auto& rows = browser->model().rows();
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.name == name; });
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<NodeItemBrowser> browser;
};

TEST_F(NodeItemBrowserTest, DescribesANodeTypeByteForByte) {
    browser->showPage(ApiDocPage(kDescribedType));
    const std::string golden =
        "NT_CAM_CUSTOM\n\n"
        " \xe2\x80\xa2 Output Type    : PT_TEXTURE\n"
        " \xe2\x80\xa2 Category       : Test|Described\n"
        " \xe2\x80\xa2 Default Name   : Described\n"
        " \xe2\x80\xa2 Linker Node    : Input Linker\n"
        " \xe2\x80\xa2 #Attributes    : 6\n"
        " \xe2\x80\xa2 #Static Pins   : 2\n"
        "\n\n  Attributes\n"
        "    A_VALUE\n"
        "         \xe2\x80\xa2 Description    : Four ints\n"
        "         \xe2\x80\xa2 Type           : AT_INT4\n"
        "         \xe2\x80\xa2 Array          : false\n"
        "         \xe2\x80\xa2 Default Value  : 1 2 3 4\n"
        "\n"
        "    A_ALLOW_STATISTICS_COLLECTION\n"
        "         \xe2\x80\xa2 Description    : New switch\n"
        "         \xe2\x80\xa2 Type           : AT_BOOL\n"
        "         \xe2\x80\xa2 Array          : false\n"
        "         \xe2\x80\xa2 Versions       : 3.03.0005 - current\n"
        "         \xe2\x80\xa2 Default Value  : true\n"
        "\n"
        "    A_ASPECT_RATIO\n"
        "         \xe2\x80\xa2 Description    : Ratios\n"
        "         \xe2\x80\xa2 Type           : AT_INT\n"
        "         \xe2\x80\xa2 Array          : true\n"
        "\n"
        "    A_BACKGROUND_IMAGE_PATH\n"
        "         \xe2\x80\xa2 Description    : The file\n"
        "         \xe2\x80\xa2 Type           : AT_FILENAME\n"
        "         \xe2\x80\xa2 Array          : false\n"
        "         \xe2\x80\xa2 Default Value  : \n"
        "         \xe2\x80\xa2 <-> Package    : A_SCRIPT\n"
        "\n"
        "    A_SCRIPT\n"
        "         \xe2\x80\xa2 Description    : The package\n"
        "         \xe2\x80\xa2 Type           : AT_FILENAME\n"
        "         \xe2\x80\xa2 Array          : false\n"
        "         \xe2\x80\xa2 Default Value  : \n"
        "         \xe2\x80\xa2 <-> File Name  : A_BACKGROUND_IMAGE_PATH\n"
        "\n"
        "    A_SCRIPT_DIRECTORY\n"
        "         \xe2\x80\xa2 Description    : Half\n"
        "         \xe2\x80\xa2 Type           : AT_FLOAT\n"
        "         \xe2\x80\xa2 Array          : false\n"
        "         \xe2\x80\xa2 Default Value  : 0.500000\n"
        "\n"
        "\n\n  Pins\n"
        "    P_AMOUNT\n"
        "         \xe2\x80\xa2 Description    : How much\n"
        "         \xe2\x80\xa2 Pin Name       : amount\n"
        "         \xe2\x80\xa2 Type           : PT_FLOAT\n"
        "         \xe2\x80\xa2 Label          : Amount\n"
        "\n"
        "    P_INPUT\n"
        "         \xe2\x80\xa2 Description    : The linked texture\n"
        "         \xe2\x80\xa2 Pin Name       : input\n"
        "         \xe2\x80\xa2 Type           : PT_TEXTURE\n"
        "         \xe2\x80\xa2 Label          : Input\n"
        "         \xe2\x80\xa2 Versions       : 2.00 - 3.03.9999\n"
        "\n";
    EXPECT_EQ(text(), golden);
    EXPECT_EQ(browser->list().getSelectedRow(), browser->model().rowOfNodeType(kDescribedType));
    EXPECT_EQ(browser->descriptionView().getCaretPosition(), 0);
    screenshot();
}

TEST_F(NodeItemBrowserTest, RowsListNodesThenGraphsByName) {
    const auto& rows = browser->model().rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Nodes");
    EXPECT_EQ(rows[0].kind, NodeItemListModel::kindHeading);
    const int graphsHeading = rowNamed("Nodegraphs");
    ASSERT_GT(graphsHeading, 1);
    EXPECT_EQ(rows[static_cast<size_t>(graphsHeading)].kind, NodeItemListModel::kindHeading);
    for (size_t r = 1; r + 1 < rows.size(); ++r) {
        if (static_cast<int>(r) == graphsHeading || static_cast<int>(r) + 1 == graphsHeading) continue;
        EXPECT_LT(rows[r].name, rows[r + 1].name) << r;  // byte order within each section
        EXPECT_EQ(rows[r].kind, NodeItemListModel::kindType);
    }
    // Names of types kept for old scenes start with "_".
    for (int r = 1; r < graphsHeading; ++r) EXPECT_LE(rows[static_cast<size_t>(r)].name.find("NT_"), 1u) << r;
    for (size_t r = static_cast<size_t>(graphsHeading) + 1; r < rows.size(); ++r)
        EXPECT_LE(rows[r].name.find("GT_"), 1u) << r;

    // Internal types are left out, except the local preferences node type.
    EXPECT_EQ(rowNamed(TypeRegistry::instance().nodeTypeName(NT_IMPORT_OBJ_PREFS)), -1);
    const int prefsRow = rowNamed("NT_LOCAL_APP_PREFS");
    ASSERT_GT(prefsRow, 0);
    EXPECT_LT(prefsRow, graphsHeading);
    EXPECT_EQ(browser->model().rowOfNodeType(NT_LOCAL_APP_PREFS), prefsRow);
    EXPECT_EQ(browser->model().getTooltipForRow(prefsRow), "");
    const int describedRow = rowNamed("NT_CAM_CUSTOM");
    EXPECT_EQ(browser->model().getTooltipForRow(describedRow), "|Test|Described");
    EXPECT_EQ(browser->model().getTooltipForRow(-1), "");
    EXPECT_EQ(browser->model().getTooltipForRow(static_cast<int>(rows.size())), "");

    browser->showPage(ApiDocPage(NT_LOCAL_APP_PREFS));
    EXPECT_EQ(browser->list().getSelectedRow(), prefsRow);
    EXPECT_NE(text().find(" \xe2\x80\xa2 Category       : \n"), std::string::npos) << text();
    EXPECT_NE(text().find(" \xe2\x80\xa2 #Static Pins   : 0\n"), std::string::npos) << text();
}

TEST_F(NodeItemBrowserTest, HeadingsAndUnlistedTypesKeepTheText) {
    browser->showPage(ApiDocPage(kDescribedType));
    const std::string described = text();
    const int graphsHeading = rowNamed("Nodegraphs");
    browser->list().selectRow(graphsHeading);
    EXPECT_EQ(text(), described);
    browser->list().selectRow(0);
    EXPECT_EQ(text(), described);
    // An internal type other than the local preferences selects the "Nodes" heading.
    browser->list().selectRow(rowNamed("NT_LOCAL_APP_PREFS"));
    const std::string prefs = text();
    browser->showPage(ApiDocPage(NT_IMPORT_OBJ_PREFS));
    EXPECT_EQ(browser->list().getSelectedRow(), 0);
    EXPECT_EQ(text(), prefs);
    EXPECT_EQ(browser->model().rowOfGraphType(GT_UNKNOWN), 0);
}

TEST_F(NodeItemBrowserTest, DescribesAGraphTypeAndReportsMissingDescriptions) {
    const int graphsHeading = rowNamed("Nodegraphs");
    ASSERT_LT(graphsHeading + 1, static_cast<int>(browser->model().rows().size()));
    browser->showPage(ApiDocPage(GT_STANDARD));
    const std::string described = text();
    EXPECT_EQ(described.rfind("GT_STANDARD\n\n \xe2\x80\xa2 Output Type    : ", 0), 0u) << described;
    EXPECT_NE(described.find(" \xe2\x80\xa2 Inspectable    : "), std::string::npos) << described;
    EXPECT_EQ(described.find("Linker Node"), std::string::npos);

    testsupport::LogCapture log;
    browser->describeNodeType(static_cast<NodeType>(0xFFFF));
    EXPECT_TRUE(log.contains("No info found for node type 65535")) << testing::PrintToString(log.lines());
    EXPECT_EQ(text(), "");
    browser->describeGraphType(static_cast<NodeGraphType>(0xFFFE));
    EXPECT_TRUE(log.contains("No info found for graph type 65534"));
    EXPECT_EQ(text(), "");
}

}  // namespace
}  // namespace prefs_test
