// The workspace layout file: the hand-written fixture table of what loads and what fails (with the reader's line
// before the load step's, the old panes and windows untouched and no window of the read left), damaged and
// hostile files against the nesting, pane, window and instance bounds, the toolbar item lists, and a whole
// layout written, loaded and written again unchanged.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/xml_parser.hpp>

#include "WorkspaceFixture.h"
#include "testsupport/LogCapture.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/TempDir.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/InternalGrid.h"
#include "workspace/LayoutReadBudget.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkspaceGridLayout.h"
#include "workspace/WorkspaceWindow.h"

namespace workspacetest {
namespace {

constexpr int32_t kOfferingPane = 905;  // offers the items 7, 9 and 12, all three by default

class OfferingPaneModule : public TestPaneModule {
public:
    using TestPaneModule::TestPaneModule;
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override { ids.addArray({7, 9, 12}); }
};

class NoLayoutCommand : public VeltraCommand {
public:
    using VeltraCommand::VeltraCommand;
    bool execute(CommandParameters&) override { return true; }
};

std::string readFixture(const std::string& name) {
    std::ifstream file(std::string(VELTRA_WORKSPACE_LAYOUTS) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class LayoutFile : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        Recorder* log = &recorder;
        offering_ = std::make_unique<WorkPaneModuleInfo>(
            kOfferingPane, FileName(),
            [log](const VeltraModuleInfo& info) { return new OfferingPaneModule(info, *log); }, -1, "Offering pane",
            "a test pane", true, true);
        for (int32_t id : {7, 9, 12})
            commands_.push_back(std::make_unique<VeltraCommandInfo>(
                id, [](const VeltraModuleInfo& info) { return new NoLayoutCommand(info); }, "Item", "An item", "Test",
                "Item", -1, 0, 0, 0));
    }
    void TearDown() override {
        workspace.reset();
        runLoopFor(20);
        commands_.clear();
        offering_.reset();
        WorkspaceTest::TearDown();
    }

    ProjectWorkspaceComponent& makeWorkspace() {
        workspace = std::make_unique<ProjectWorkspaceComponent>();
        show(*workspace, 1000, 600);
        return *workspace;
    }
    std::vector<juce::Component*> dockedChildren() const {
        std::vector<juce::Component*> children;
        for (juce::Component* child : workspace->dockedLayout().getChildren()) children.push_back(child);
        return children;
    }
    std::vector<WorkPaneComponent*> dockedPanes() const {
        std::vector<WorkPaneComponent*> panes;
        for (juce::Component* child : dockedChildren())
            if (auto* pane = dynamic_cast<WorkPaneComponent*>(child)) panes.push_back(pane);
        return panes;
    }
    // A pane read from a pane element's XML.
    static std::unique_ptr<WorkPaneComponent> readPane(const std::string& xml) {
        boost::property_tree::ptree tree;
        std::istringstream stream(xml);
        boost::property_tree::read_xml(stream, tree);
        return std::unique_ptr<WorkPaneComponent>(WorkPaneComponent::deserialize(nullptr, tree.get_child("workPane")));
    }
    static std::vector<int> toolbarIds(const WorkPaneComponent& pane) {
        std::vector<int> ids;
        for (int i = 0; i < pane.toolbar()->getNumItems(); ++i) ids.push_back(pane.toolbar()->getItemId(i));
        return ids;
    }
    // Whether a failed load left everything as it was and the reader's line came before the load step's last.
    void expectUnchangedAfterFailure(const std::string& text, const char* readerLine, const char* stepLine,
                                     const char* name) {
        const std::vector<juce::Component*> before = dockedChildren();
        const std::vector<RefPtr<WorkspaceWindow>> windows = workspace->windows();
        const int topLevel = juce::TopLevelWindow::getNumTopLevelWindows();
        testsupport::LogCapture log;
        EXPECT_FALSE(workspace->loadLayout(juce::String::fromUTF8(text.c_str()))) << name;
        runLoopFor(30);
        const std::vector<std::string> lines = log.lines();
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_EQ(lines.back(), stepLine) << name;
        if (readerLine != nullptr) {
            const auto reader = std::find(lines.begin(), lines.end(), readerLine);
            EXPECT_NE(reader, lines.end()) << name << ": " << readerLine;
            EXPECT_LT(reader - lines.begin(), static_cast<std::ptrdiff_t>(lines.size()) - 1) << name;
        }
        EXPECT_EQ(dockedChildren(), before) << name;
        EXPECT_EQ(workspace->windows(), windows) << name;
        EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), topLevel) << name;
    }

    std::unique_ptr<ProjectWorkspaceComponent> workspace;
    std::vector<std::unique_ptr<VeltraCommandInfo>> commands_;

private:
    std::unique_ptr<WorkPaneModuleInfo> offering_;
};

TEST_F(LayoutFile, FixturesThatLoadGiveTheirTrees) {
    struct Case {
        const char* file;
        const char* tree;
    };
    const Case table[] = {
        {"skipped-grid-type-2.vll", "H[0.500 901, 0.500 901]"},
        {"sizes-clamped.vll", "H[0.001 901, 0.999 901]"},
        {"sizes-normalised.vll", "H[0.250 901, 0.250 901, 0.500 901]"},
        {"single-child-grid-root.vll", "V[0.500 901, 0.500 901]"},
        {"version-zero.vll", "H[0.500 901, 0.500 901]"},
    };
    makeWorkspace();
    for (const Case& c : table) {
        testsupport::LogCapture log;
        ASSERT_TRUE(workspace->loadLayout(juce::String::fromUTF8(readFixture(c.file).c_str()))) << c.file;
        EXPECT_EQ(describeTree(workspace->dockedLayout().root()), c.tree) << c.file;
        EXPECT_TRUE(log.lines().empty()) << c.file;
        // The loaded panes are laid out in the workspace.
        for (WorkPaneComponent* pane : dockedPanes()) EXPECT_GT(pane->getWidth(), 0) << c.file;
    }
    // The clamped sizes keep their exact shares: 0.001 and 1 over their sum.
    auto* root = dynamic_cast<InternalGrid*>(workspace->dockedLayout().root());
    ASSERT_TRUE(workspace->loadLayout(juce::String::fromUTF8(readFixture("sizes-clamped.vll").c_str())));
    root = dynamic_cast<InternalGrid*>(workspace->dockedLayout().root());
    EXPECT_NEAR(root->children()[0].size, 0.001f / 1.001f, 1e-7f);
}

TEST_F(LayoutFile, FixturesThatFailChangeNothing) {
    struct Case {
        const char* file;
        const char* readerLine;  // null: the load step's own element is missing
        const char* stepLine;
    };
    const Case table[] = {
        {"docked-leaf-root.vll", "invalid grid type for internal grid", "failed to deserialize the grid tree"},
        {"unregistered-module.vll", "module with id 4242 was not loaded", "failed to deserialize the grid tree"},
        {"no-undocked-panes.vll", nullptr, "failed to deserialize the undocked panes"},
        {"second-window-fails.vll", "missing elements", "failed to deserialize the undocked panes"},
        {"version-not-a-number.vll", nullptr, "failed to find the VeltraRender version number in the layout file."},
        {"two-render-viewports.vll", "layout file holds more panes of module 80 than its instance limit of 1",
         "failed to deserialize the grid tree"},
    };
    makeWorkspace();
    workspace->openFloatingPane(kFreePane);
    // A maximised pane stays maximised through a failed load.
    WorkPaneComponent* maximised = paneOf(workspace->findModule(kInspector));
    workspace->dockedLayout().maximisePane(maximised);
    for (const Case& c : table) expectUnchangedAfterFailure(readFixture(c.file), c.readerLine, c.stepLine, c.file);
    EXPECT_EQ(workspace->dockedLayout().maximisedPane(), maximised);
    // The second window's failure names it after the first was read and closed again.
    testsupport::LogCapture log;
    EXPECT_FALSE(workspace->loadLayout(juce::String::fromUTF8(readFixture("second-window-fails.vll").c_str())));
    EXPECT_EQ(log.count("failed to deserialize window for key undockedPane"), 1);
}

TEST_F(LayoutFile, ASuccessfulLoadReplacesEveryPaneAndWindow) {
    makeWorkspace();
    workspace->openFloatingPane(kFreePane);
    const int topLevel = juce::TopLevelWindow::getNumTopLevelWindows();
    const int32_t viewports = ModuleRegistry::instance().instanceCount(kViewport);
    ASSERT_TRUE(workspace->loadLayout(juce::String::fromUTF8(readFixture("version-zero.vll").c_str())));
    EXPECT_TRUE(workspace->windows().empty());
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), topLevel - 1);
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kViewport), viewports - 1);
    EXPECT_EQ(workspace->findModule(kViewport), nullptr);
    EXPECT_EQ(dockedPanes().size(), 2u);
}

// Layout texts built in the test: grids nested to a depth, many panes, many windows.
std::string workspaceText(const std::string& grid, const std::string& undocked = "<undockedPanes/>") {
    return "<workspace><veltraVersion>1</veltraVersion><layoutGrid>" + grid + "</layoutGrid>" + undocked +
           "</workspace>";
}
std::string leafText(int32_t module) {
    std::string text = "<gridType>1</gridType><workPane><pluginId>";
    text += std::to_string(module);
    text += "</pluginId><toolbarPlacement>3</toolbarPlacement></workPane>";
    return text;
}
std::string childText(const std::string& data) {
    return "<child><relativeSize>0.5</relativeSize><childData>" + data + "</childData></child>";
}
std::string gridText(bool horizontal, const std::string& children) {
    return std::string("<gridType>3</gridType><isHorizontal>") + (horizontal ? "true" : "false") +
           "</isHorizontal><children>" + children + "</children>";
}
// Grids of alternating orientation, each holding a pane and the next grid; the innermost two panes, or none.
std::string nestedGrids(int levels, bool emptyInnermost = false) {
    std::string grid = gridText(levels % 2 == 0, emptyInnermost ? std::string()
                                                                : childText(leafText(kFreePane)) + childText(leafText(kFreePane)));
    for (int level = levels - 1; level >= 1; --level)
        grid = gridText(level % 2 == 0, childText(leafText(kFreePane)) + childText(grid));
    return grid;
}

TEST_F(LayoutFile, HostileFilesFailCleanlyAtTheirBounds) {
    makeWorkspace();
    struct Case {
        const char* name;
        std::string text;
        const char* readerLine;
        const char* stepLine;
    };
    // Ten thousand levels never reach the parser.
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<gridType>3</gridType><isHorizontal>true</isHorizontal><children><child><relativeSize>1"
                "</relativeSize><childData>";
    deep += leafText(kFreePane);
    for (int i = 0; i < 10000; ++i) deep += "</childData></child></children>";
    std::string manyPanes;
    for (int i = 0; i < 1000; ++i) manyPanes += childText(leafText(kFreePane));
    std::string manyWindows = "<undockedPanes>";
    for (int i = 0; i < 17; ++i)
        manyWindows += "<w><layoutGrid>" + gridText(true, childText(leafText(kFreePane))) +
                       "</layoutGrid><height>200</height><width>200</width><windowState>0 0 200 200</windowState></w>";
    manyWindows += "</undockedPanes>";
    const Case table[] = {
        {"10,000 levels", workspaceText(deep), nullptr, "layout file nests grids deeper than 32 levels"},
        {"33 levels", workspaceText(nestedGrids(33)), nullptr, "layout file nests grids deeper than 32 levels"},
        {"33 levels, the last empty", workspaceText(nestedGrids(33, true)),
         "layout file nests grids deeper than 32 levels", "failed to deserialize the grid tree"},
        {"1,000 panes", workspaceText(gridText(true, manyPanes)), "layout file holds more than 64 panes",
         "failed to deserialize the grid tree"},
        {"17 windows", workspaceText(gridText(true, childText(leafText(kFreePane))), manyWindows),
         "layout file holds more than 16 undocked windows", "failed to deserialize the undocked panes"},
    };
    for (const Case& c : table) expectUnchangedAfterFailure(c.text, c.readerLine, c.stepLine, c.name);
    // At the bound itself the file loads.
    ASSERT_TRUE(workspace->loadLayout(juce::String::fromUTF8(workspaceText(nestedGrids(32)).c_str())));
    EXPECT_EQ(workspace->dockedLayout().countPanes(), 33);
}

TEST_F(LayoutFile, ToolbarItemListsChooseTheToolbar) {
    struct Case {
        const char* name;
        const char* fields;
        std::vector<int> toolbar;
    };
    const Case table[] = {
        {"the stored order", "<toolbarItems>12 7 -1 9 </toolbarItems>", {12, 7, -1, 9}},
        {"a piece that is no integer", "<toolbarItems>12 x </toolbarItems><hiddenToolbarItems>9 </hiddenToolbarItems>",
         {7, 12}},
        {"a piece past 32 bits", "<toolbarItems>12 4294967303 9 7 </toolbarItems>", {7, 9, 12}},
        {"signs and extra blanks", "<toolbarItems>  +12   7 </toolbarItems><hiddenToolbarItems>+9</hiddenToolbarItems>",
         {12, 7}},
        {"no toolbar elements", "", {7, 9, 12}},
        {"ids that name nothing are skipped", "<toolbarItems>12 555 7 9 </toolbarItems>", {12, 7, 9}},
    };
    for (const Case& c : table) {
        auto pane = readPane("<workPane><pluginId>905</pluginId><toolbarPlacement>2</toolbarPlacement>" +
                             std::string(c.fields) + "</workPane>");
        ASSERT_NE(pane, nullptr) << c.name;
        EXPECT_EQ(toolbarIds(*pane), c.toolbar) << c.name;
        EXPECT_EQ(pane->toolbarPlacement(), kToolbarRight);
        EXPECT_TRUE(pane->toolbar()->isVertical());
    }
    testsupport::LogCapture log;
    EXPECT_EQ(readPane("<workPane><pluginId>905</pluginId></workPane>"), nullptr);
    EXPECT_EQ(log.count("missing key in deserializing work pane"), 1);
    EXPECT_EQ(readPane("<workPane><pluginId>902</pluginId><toolbarPlacement>1</toolbarPlacement></workPane>"), nullptr);
    EXPECT_EQ(log.count("module 902 is of type 'command module' but expected module of type 'work pane module'"), 1);
}

TEST_F(LayoutFile, AWrittenLayoutReadsBackToTheSameText) {
    makeWorkspace();
    // Nested grids: the graph editor split sideways inside the centre column, the outliner split below.
    workspace->handlePaneMenuResult(paneOf(workspace->findModule(kGraphEditor)), kPaneHorizontalSplit);
    workspace->handlePaneMenuResult(paneOf(workspace->findModule(kOutliner)), kPaneVerticalSplit);
    // Two undocked windows of the offering pane, one of them holding two; changed and hidden toolbar items.
    workspace->openFloatingPane(kOfferingPane);
    workspace->openFloatingPane(kOfferingPane);
    runLoopFor(50);
    std::vector<WorkPaneModule*> offering;
    workspace->findModules(kOfferingPane, offering);
    ASSERT_EQ(offering.size(), 2u);
    WorkPaneComponent* first = paneOf(offering[0]);
    first->toolbar()->removeToolbarItem(1);
    first->toolbar()->addItem(*offering[0], -1, 0);
    workspace->handlePaneMenuResult(paneOf(offering[1]), kPaneHorizontalSplit);
    first->setToolbarPlacement(kToolbarBottom);
    runLoopFor(50);

    std::vector<juce::String> states;
    for (const RefPtr<WorkspaceWindow>& window : workspace->windows()) states.push_back(window->getWindowStateAsString());
    const juce::String written = workspace->writeLayout();
    ASSERT_TRUE(written.contains("<hiddenToolbarItems>9 </hiddenToolbarItems>")) << written;
    ASSERT_TRUE(written.contains("<toolbarItems>-1 7 12 </toolbarItems>")) << written;
    ASSERT_TRUE(written.contains("<veltraVersion>3040000</veltraVersion>"));
    // Written again before the message loop runs: the windows hold what the file gave them. The test display's
    // window manager maximises each new window and, when it refuses a later move or resize, sends no event, so
    // once events are handled a window's own bounds are either the ones it asked for or the manager's, as the
    // timing falls; that is the manager's doing, not the reader's.
    ASSERT_TRUE(workspace->loadLayout(written));
    ASSERT_EQ(workspace->windows().size(), 2u);
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(workspace->windows()[i]->getWindowStateAsString(), states[i]) << "window " << i;
    EXPECT_EQ(workspace->writeLayout(), written);
}

using testsupport::kResidentBoundScale;
using testsupport::peakResidentKiB;
using testsupport::resetPeakResident;

// Sixteen windows asking for 20000 x 20000 pixels, in their sizes and in their window states, open within the
// screens; the peak memory of loading and showing them stays far below what one such window would hold.
TEST_F(LayoutFile, WindowsOfAFileAreNoLargerThanTheScreens) {
    makeWorkspace();
    std::string windows = "<undockedPanes>";
    for (int i = 0; i < LayoutReadBudget::kMaxWindows; ++i)
        windows += "<w><layoutGrid>" + gridText(true, childText(leafText(kFreePane))) +
                   "</layoutGrid><height>20000</height><width>20000</width><windowState>" + std::to_string(i) +
                   " 0 20000 20000</windowState></w>";
    windows += "</undockedPanes>";
    const juce::Rectangle<int> screens = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    ASSERT_FALSE(screens.isEmpty());
    resetPeakResident();
    const long before = peakResidentKiB();
    ASSERT_TRUE(workspace->loadLayout(workspaceText(gridText(true, childText(leafText(kFreePane))), windows)));
    runLoopFor(200);
    const long peak = peakResidentKiB();
    ASSERT_EQ(workspace->windows().size(), size_t(LayoutReadBudget::kMaxWindows));
    for (const RefPtr<WorkspaceWindow>& window : workspace->windows()) {
        EXPECT_LE(window->getWidth(), screens.getWidth());
        EXPECT_LE(window->getHeight(), screens.getHeight());
        ASSERT_NE(window->layout(), nullptr);
        EXPECT_LE(window->layout()->getWidth(), screens.getWidth());
        EXPECT_LE(window->layout()->getHeight(), screens.getHeight());
    }
    if (before > 0 && peak > 0) {
        EXPECT_LT(peak - before, 300L * 1024 * kResidentBoundScale) << "KiB over the start";
    }
}

// Layout files are read only when they are regular files within the size bound: a 2 GB file (sparse, so it
// costs no disk) and a directory are refused with a line naming the file, before a byte is read.
TEST_F(LayoutFile, FilesBeyondTheReadRuleAreRefusedUnread) {
    makeWorkspace();
    testsupport::TempDir folder;
    const std::string huge = (folder / "huge.vll").string();
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, uint64_t(2) << 30);
    const std::string written = (folder / "good.vll").string();
    testsupport::writeFileBytes(written, workspace->writeLayout().toStdString());
    const std::vector<juce::Component*> before = dockedChildren();
    for (const std::string& path : {huge, folder.str()}) {
        SCOPED_TRACE(path);
        testsupport::LogCapture log;
        EXPECT_FALSE(workspace->loadLayoutFile(path));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        EXPECT_EQ(dockedChildren(), before);
    }
    EXPECT_TRUE(workspace->loadLayoutFile(written)) << "a regular file within the bound loads";
}

}  // namespace
}  // namespace workspacetest
