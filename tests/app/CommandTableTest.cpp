// The application's command table: every row's descriptor as registered before main, the choice groups, the
// tooltips, the start-up's key map, duplicate and local descriptors, and what a command does without a body.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "StartupFixture.h"
#include "app/CommandBodyTable.h"
#include "app/CommandTable.h"
#include "app/KeyPress.h"
#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "app/ShortcutRouter.h"
#include "app/VeltraApp.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

struct Row {
    int32_t id;
    const char* name;
    const char* category;
    const char* menuLabel;
    int keyCode;  // translated; -1: none
    int modifiers;
};

// The rows, in the table's order.
const Row kRows[] = {
    {10, "Quit", "Application", "Quit", 'q', KeyPress::kCtrl},
    {8, "Show preferences", "Application", "Preferences…", ',', KeyPress::kCtrl},
    {12, "Cut nodes", "Edit", "Cut", 'x', KeyPress::kCtrl},
    {13, "Copy nodes", "Edit", "Copy", 'c', KeyPress::kCtrl},
    {14, "Paste nodes", "Edit", "Paste", 'v', KeyPress::kCtrl},
    {15, "Delete nodes", "Edit", "Delete", KeyPress::kDelete, 0},
    {16, "Undo", "Edit", "Undo", 'z', KeyPress::kCtrl},
    {17, "Redo", "Edit", "Redo", 'y', KeyPress::kCtrl},
    {62, "Recenter view", "Graph editor", "Recenter view", -1, 0},
    {63, "Rearrange graph", "Graph editor", "Rearrange graph", -1, 0},
    {64, "Rearrange recursively", "Graph editor", "Rearrange recursively", -1, 0},
    {65, "Render render target", "Graph editor", "Render render target", -1, 0},
    {66, "Render geometry", "Graph editor", "Render geometry", -1, 0},
    {67, "Render materials", "Graph editor", "Render materials", -1, 0},
    {68, "Render textures", "Graph editor", "Render textures", -1, 0},
    {112, "Snap grid", "Graph editor", "Snap grid", -1, 0},
    {113, "Show grid", "Graph editor", "Show grid", -1, 0},
    {26, "Open online manual", "Help", "Open online manual…", -1, 0},
    {28, "Flash the splash screen", "Help", "About VeltraRender…", -1, 0},
    {29, "Show the license", "Help", "Show license text…", -1, 0},
    {27, "Create log window", "Help", "Create log window", -1, 0},
    {59, "Collapse all", "Node stack", "Collapse all", -1, 0},
    {48, "Uncollapse all", "Node stack", "Uncollapse all", -1, 0},
    {49, "Inspect render target node.", "Node stack", "Inspect render target node.", -1, 0},
    {104, "Inspect animation settings node.", "Node stack", "Inspect animation settings node.", -1, 0},
    {50, "Inspect camera node.", "Node stack", "Inspect camera node.", -1, 0},
    {51, "Inspect film settings.", "Node stack", "Inspect film settings.", -1, 0},
    {52, "Inspect environment node.", "Node stack", "Inspect environment node.", -1, 0},
    {103, "Inspect visible environment node.", "Node stack", "Inspect visible environment node.", -1, 0},
    {53, "Inspect imager node.", "Node stack", "Inspect imager node.", -1, 0},
    {54, "Inspect post-processing node.", "Node stack", "Inspect post-processing node.", -1, 0},
    {56, "Inspect kernel node.", "Node stack", "Inspect kernel node.", -1, 0},
    {55, "Inspect geometry node.", "Node stack", "Inspect geometry node.", -1, 0},
    {57, "Inspect render passes node.", "Node stack", "Inspect render passes node.", -1, 0},
    {58, "Inspect render layers node.", "Node stack", "Inspect render layers node.", -1, 0},
    {60, "Collapse all", "Outliner", "Collapse all", -1, 0},
    {61, "Uncollapse all", "Outliner", "Uncollapse all", -1, 0},
    {1, "New project", "Project", "New…", 'n', KeyPress::kCtrl},
    {2, "Open project", "Project", "Open…", 'o', KeyPress::kCtrl},
    {3, "Save project", "Project", "Save", 's', KeyPress::kCtrl},
    {4, "Save as", "Project", "Save as…", 's', KeyPress::kCtrl | KeyPress::kShift},
    {5, "Save as package", "Project", "Save as package…", -1, 0},
    {6, "Unpack package", "Project", "Unpack package…", -1, 0},
    {7, "Save as default", "Project", "Save as default", -1, 0},
    {105, "Save render state", "Render", "Save render state", -1, 0},
    {106, "Load render state", "Render", "Load render state", -1, 0},
    {30, "Material pick", "Render", "Material pick", 'm', 0},
    {31, "Object pick", "Render", "Object pick", 'o', 0},
    {33, "Target pick", "Render", "Target pick", 't', 0},
    {32, "Focus pick", "Render", "Focus pick", 'f', 0},
    {43, "Pick white balance", "Render", "Pick white balance", -1, 0},
    {46, "Render region", "Render", "Render region", -1, 0},
    {69, "Recenter rendered image", "Render", "Recenter rendered image", -1, 0},
    {34, "Resolution lock", "Render", "Resolution lock", -1, 0},
    {35, "Lock controls", "Render", "Lock controls", -1, 0},
    {36, "Render stop", "Render", "Render stop", -1, 0},
    {37, "Render restart", "Render", "Render restart.", -1, 0},
    {38, "Render pause", "Render", "Render pause", -1, 0},
    {47, "Render continue", "Render", "Render continue", -1, 0},
    {39, "Render copy", "Render", "Render copy", -1, 0},
    {40, "Render save", "Render", "Render save", -1, 0},
    {41, "Export passes", "Render", "Export passes", -1, 0},
    {42, "Change background image", "Render", "Change background image", -1, 0},
    {44, "Reset camera", "Render", "Reset camera", -1, 0},
    {45, "Preset camera", "Render", "Preset camera", -1, 0},
    {74, "Sub-sample mode group", "Render", "Sub-sample mode", -1, 0},
    {81, "No subsampling", "Render", "No subsampling", -1, 0},
    {82, "2x2 subsampling", "Render", "2×2 subsampling", -1, 0},
    {83, "4x4 subsampling", "Render", "4×4 subsampling", -1, 0},
    {73, "Clay mode group", "Render", "Clay mode", -1, 0},
    {85, "Normal rendering", "Render", "Normal rendering", -1, 0},
    {86, "Clay mode", "Render", "Clay mode", -1, 0},
    {84, "Colored clay mode", "Render", "Colored clay mode", -1, 0},
    {75, "Render priority group", "Render", "Render priority", -1, 0},
    {87, "High render priority", "Render", "High render priority", -1, 0},
    {89, "Medium render priority", "Render", "Medium render priority", -1, 0},
    {88, "Low render priority", "Render", "Low render priority", -1, 0},
    {94, "Reset workspace", "Project workspace", "Reset workspace", -1, 0},
    {95, "Save workspace layout", "Project workspace", "Save workspace layout…", -1, 0},
    {97, "Save default layout", "Project workspace", "Save as default layout", -1, 0},
    {96, "Load workspace layout", "Project workspace", "Load workspace layout…", -1, 0},
    {114, "Rescan layout folder", "Project workspace", "Rescan layout folder", -1, 0},
    {111, "Film region", "Film", "Film region", -1, 0},
    {18, "Open script editor", "Script", "Open script editor…", -1, 0},
    {19, "Rescan script folder", "Script", "Rescan script folder", -1, 0},
    {20, "Open API documentation", "Script", "Open API docs", -1, 0},
    {107, "Repeat script", "Script", "Run last script again", 'r', KeyPress::kCtrl},
    {98, "Run script", "Script", "Run script", -1, 0},
    {108, "Clear", "Log", "Clear", -1, 0},
    {109, "Copy to clipboard", "Log", "Copy to clipboard", -1, 0},
    {110, "Save to file", "Log", "Save to file…", -1, 0},
    {71, "Customize toolbar", "Work pane", "Customize toolbar", -1, 0},
    {72, "Maximize/minimize", "Work pane", "Maximize", -1, 0},
    {90, "Create graph editor.", "Work pane", "Create graph editor", -1, 0},
    {91, "Create node inspector.", "Work pane", "Create node inspector", -1, 0},
    {92, "Create outliner.", "Work pane", "Create scene outliner", -1, 0},
    {93, "Create render viewport.", "Work pane", "Create render viewport", -1, 0},

};

struct TellingRow {
    int32_t id;
    int32_t normalIcon, toggledIcon;
    const char* description;
};

const TellingRow kTellingRows[] = {
    {10, 26, 26, "Quit VeltraRender."},
    {15, 26, 26, "Deletes the selected nodes from the project."},
    {62, 123, 123, "Centers the nodes in the graph editor."},
    {28, 26, 26, "Shows VeltraRender version information."},
    {104, 0, 0, "Selects the animation settings node and shows it in the node inspector."},
    {5, 26, 26, "Packs the current project into a self-contained package"},
    {6, 26, 26, "Unpacks the current project into a selected directory."},
    {7, 26, 26, "Saves the project as the default template project."},
    {105, 26, 26, "Saves the current render state so rendering can be continued later."},
    {106, 26, 26, "Loads a saved render state so it can be continued"},
    {69, 123, 123, "Centers the rendered image in the viewport. Use control to reset the zoom"},
    {34, 150, 150, "Modifies the resolution of the rendered image to fit the dimensions of the render viewport."},
    {35, 155, 121, "Locks the viewport controls to prevent accidental change or restart of the render."},
    {39, 129, 129, "Copies the current render to the clipboard (LDR format)."},
    {74, 147, 147, "The sub-sample mode that should be used for rendering."},
    {81, 147, 147, "Disables subsampling for the first frame."},
    {82, 148, 148, "Enabled 2x2 subsampling for the first frame."},
    {83, 149, 149, "Enabled 4x4 subsampling for the first frame."},
    {73, 126, 126, "The clay mode that should be used for rendering."},
    {85, 128, 128, "No clay mode enabled."},
    {86, 126, 126, "Clay mode rendering"},
    {84, 127, 127, "Clay mode rendering"},
    {75, 139, 139, "Render priority that should be used for rendering."},
    {19, 26, 26, "Rescans the script folder set in preferences"},
    {20, 151, 151, "Opens the documentation for the scripting API."},
    {107, 26, 26, "Runs the most recently run script again."},
    {98, 26, 26, "Runs a builtin script or a script from the user's script directory."},
    {72, 122, 122, "Maximizes/minimizes this pane."},
    {92, 108, 108, "Create outliner."},
};

class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
};

TEST_F(CommandTableTest, EveryRowIsRegisteredWithItsTexts) {
    ASSERT_EQ(std::size(kRows), 97u);
    const ModuleRegistry& registry = ModuleRegistry::instance();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.id);
        const VeltraCommandInfo* info = registry.findCommandInfo(row.id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->id, row.id);
        EXPECT_EQ(info->name, row.name);
        EXPECT_EQ(info->category, row.category);
        EXPECT_EQ(info->menuLabel, row.menuLabel);
        EXPECT_EQ(info->keyCode, row.keyCode);
        EXPECT_EQ(info->modifiers, row.modifiers);
        EXPECT_EQ(info->type, ModuleType::Command);
        EXPECT_EQ(info->version, 3040000u);
        EXPECT_TRUE(info->libraryFile.isEmpty());
        EXPECT_EQ(info->instanceLimit, -1);
        EXPECT_TRUE(info->registered);
    }
    for (const TellingRow& row : kTellingRows) {
        SCOPED_TRACE(row.id);
        const VeltraCommandInfo* info = registry.findCommandInfo(row.id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->normalIconId, row.normalIcon);
        EXPECT_EQ(info->toggledIconId, row.toggledIcon);
        EXPECT_EQ(info->description, row.description);
    }
    // The labels are UTF-8.
    EXPECT_EQ(registry.findCommandInfo(8)->menuLabel, "Preferences\xe2\x80\xa6");
    EXPECT_EQ(registry.findCommandInfo(82)->menuLabel, "2\xc3\x97" "2 subsampling");
}

TEST_F(CommandTableTest, IdsNoRowNamesHaveNoCommandDescriptor) {
    const ModuleRegistry& registry = ModuleRegistry::instance();
    for (int32_t id = 1; id <= 114; ++id) {
        const bool inTable = std::any_of(std::begin(kRows), std::end(kRows), [id](const Row& row) { return row.id == id; });
        EXPECT_EQ(registry.findCommandInfo(id) != nullptr, inTable) << id;
    }
    for (int32_t id : {0, 9, 11, 21, 25, 70, 76, 77, 80, 99, 101, 102, 115}) EXPECT_EQ(registry.findCommandInfo(id), nullptr) << id;
}

TEST_F(CommandTableTest, IconIdsStayInsideTheIconSet) {
    for (const Row& row : kRows) {
        const VeltraCommandInfo* info = ModuleRegistry::instance().findCommandInfo(row.id);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->normalIconId >= 0 && info->normalIconId <= 157) << row.id;
        EXPECT_TRUE(info->toggledIconId >= 0 && info->toggledIconId <= 157) << row.id;
        EXPECT_FALSE(info->description.empty()) << row.id;
        EXPECT_EQ(info->toggledIconId == info->normalIconId, row.id != 35) << row.id;
    }
}

TEST_F(CommandTableTest, ChoiceGroupsListTheirMembersInToolbarOrder) {
    EXPECT_EQ(commandChoiceGroup(kClayModeGroupCommand), (std::vector<int32_t>{85, 86, 84}));
    EXPECT_EQ(commandChoiceGroup(kSubsampleModeGroupCommand), (std::vector<int32_t>{81, 82, 83}));
    EXPECT_EQ(commandChoiceGroup(kRenderPriorityGroupCommand), (std::vector<int32_t>{87, 89, 88}));
    EXPECT_TRUE(commandChoiceGroup(85).empty());
    EXPECT_TRUE(commandChoiceGroup(10).empty());
}

TEST_F(CommandTableTest, TooltipIsTheDescriptionWithTheDefaultKey) {
    LogCapture log;
    EXPECT_EQ(commandTooltip(10), "Quit VeltraRender. [ " + KeyPress('q', KeyPress::kCtrl).textDescription() + " ]");
    EXPECT_EQ(commandTooltip(10), "Quit VeltraRender. [ ctrl + Q ]");
    EXPECT_EQ(commandTooltip(4), "Saves the current project under a new file name. [ ctrl + shift + S ]");
    EXPECT_EQ(commandTooltip(15), "Deletes the selected nodes from the project. [ delete ]");
    EXPECT_EQ(commandTooltip(62), "Centers the nodes in the graph editor.");
    // The log viewer's and the work pane's commands, as their panes name them.
    EXPECT_EQ(commandTooltip(108), "Clear the log text.");
    EXPECT_EQ(commandTooltip(109), "Copy the entire log text to the clipboard");
    EXPECT_EQ(commandTooltip(110), "Save the log to a text file");
    EXPECT_EQ(commandTooltip(71), "Customizes the toolbar of the work pane.");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(commandTooltip(999), "");
    EXPECT_EQ(log.count("Info for command id 999 not found"), 1);
}

TEST_F(CommandTableTest, TableKeysTranslateOnce) {
    struct Case {
        int keyCode, modifiers;
        KeyPress expected;
    };
    const Case cases[] = {
        {115, 8, KeyPress('s', KeyPress::kCtrl)},
        {115, 9, KeyPress('s', KeyPress::kCtrl | KeyPress::kShift)},
        {63272, 0, KeyPress(KeyPress::kDelete)},
        {196657, 0, KeyPress(KeyPress::kNumberPadDelete)},
        {127, 0, KeyPress(KeyPress::kBackspace)},
        {109, 0, KeyPress('m')},
        {63236, 4, KeyPress(KeyPress::kF1, KeyPress::kAlt)},
        {-1, 0, KeyPress()},
    };
    for (const Case& c : cases) {
        const KeyPress key = KeyPress::fromTableKey(c.keyCode, c.modifiers);
        EXPECT_EQ(key.keyCode(), c.expected.keyCode()) << c.keyCode;
        EXPECT_EQ(key.modifiers(), c.expected.modifiers()) << c.keyCode;
    }
    EXPECT_NE(KeyPress::fromTableKey(63272, 0), KeyPress(KeyPress::kBackspace)) << "forward delete is not backspace";
}

TEST_F(CommandTableTest, ASecondDescriptorOfAnIdIsRefusedAndALocalOneGoesWithItsScope) {
    VeltraCommandInfo* quit = ModuleRegistry::instance().findCommandInfo(10);
    {
        LogCapture log;
        VeltraCommandInfo second(10, nullptr, "Quit twice", "", "Application", "Quit twice", -1, 0, 26, 26);
        EXPECT_EQ(log.count("duplicate module id 10 for command 'Quit twice' already taken by command 'Quit'"), 1);
        EXPECT_EQ(ModuleRegistry::instance().findCommandInfo(10), quit);
    }
    EXPECT_EQ(ModuleRegistry::instance().findCommandInfo(10), quit) << "the first stays after the second goes";
    {
        VeltraCommandInfo local(9101, nullptr, "Local", "A local command.", "Test", "Local", -1, 0, 26, 26);
        EXPECT_NE(ModuleRegistry::instance().findCommandInfo(9101), nullptr);
    }
    EXPECT_EQ(ModuleRegistry::instance().findModuleInfo(9101), nullptr);
}

TEST_F(CommandTableTest, ACommandRunsItsInstalledBodyAndFailsWithoutOne) {
    {
        LogCapture log;
        EXPECT_FALSE(veltraApp.executeCommand(3));
        EXPECT_EQ(log.count("Command 'Save project' is not available in this build."), 1);
    }
    std::vector<juce::Component*> seen;
    int paneStandIn = 0;  // headless: the pointer is only handed through
    auto* pane = reinterpret_cast<juce::Component*>(&paneStandIn);
    CommandBodyTable::instance().install(3, [&](CommandParameters& parameters) {
        const auto found = parameters.values.find(CommandParameters::kComponent);
        seen.push_back(found != parameters.values.end() ? std::any_cast<juce::Component*>(found->second) : nullptr);
        return true;
    });
    CommandParameters parameters;
    parameters.values[CommandParameters::kComponent] = pane;
    EXPECT_TRUE(veltraApp.executeCommand(3, parameters));
    EXPECT_EQ(seen, (std::vector<juce::Component*>{pane}));
    CommandBodyTable::instance().remove(3);
    EXPECT_FALSE(veltraApp.executeCommand(3));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(CommandTableTest, AChoiceGroupRunsNothingEvenWithABody) {
    int runs = 0;
    CommandBodyTable::instance().install(73, [&](CommandParameters&) { return ++runs > 0; });
    LogCapture log;
    for (int32_t group : {73, 74, 75}) EXPECT_FALSE(veltraApp.executeCommand(group)) << group;
    CommandBodyTable::instance().remove(73);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace

using startuptest::StartupTest;

TEST_F(StartupTest, TheKeyMapHoldsExactlyTheKeyedRows) {
    ASSERT_TRUE(start({}));
    ASSERT_NE(veltraApp.shortcutRouter, nullptr);
    const std::vector<ShortcutMapping> mappings = veltraApp.shortcutRouter->getMappings();
    std::vector<int32_t> ids;
    for (const ShortcutMapping& mapping : mappings) {
        ids.push_back(mapping.commandId);
        EXPECT_EQ(mapping.keys.size(), 1u);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 8, 10, 12, 13, 14, 15, 16, 17, 30, 31, 32, 33, 107}));
    auto keyOf = [&](int32_t id) { return veltraApp.shortcutRouter->getShortcutKeys(id).at(0); };
    EXPECT_EQ(keyOf(3), KeyPress('s', KeyPress::kCtrl));
    EXPECT_EQ(keyOf(4), KeyPress('s', KeyPress::kCtrl | KeyPress::kShift));
    EXPECT_EQ(keyOf(15), KeyPress(KeyPress::kDelete));
    EXPECT_EQ(keyOf(30), KeyPress('m'));
    EXPECT_EQ(keyOf(31), KeyPress('o'));
    EXPECT_EQ(keyOf(32), KeyPress('f'));
    EXPECT_EQ(keyOf(33), KeyPress('t'));
    EXPECT_TRUE(veltraApp.shortcutRouter->getShortcutKeys(62).empty());
}
