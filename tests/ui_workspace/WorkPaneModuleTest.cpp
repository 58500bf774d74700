// The work pane module in a real window: its toolbar from the command table (buttons, the clay mode combo box,
// separators), clicks and combo choices run their commands with the pane as parameter, the router knows the
// pane while it lives, and a button that is no toolbar item runs nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandBodyTable.h"
#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "app/ResourceRecordTable.h"
#include "app/ShortcutRouter.h"
#include "app/VeltraApp.h"
#include "files/ResourceData.h"
#include "foundation/FileName.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodetypes/services/ResourceRecords.h"
#include "testsupport/LogCapture.h"
#include "widgets/ResourceIconSet.h"
#include "widgets/ToolbarComboBox.h"
#include "widgets/WorkPaneToolbar.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "workspace/WorkPaneModule.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;

// The first two ids are registered through the fixture's info members. The third has no info on
// purpose, to show what the toolbar does with an id it cannot resolve.
constexpr int32_t kTestPane = 950;
constexpr int32_t kRecordingCommand = 951;
constexpr int32_t kUnknownCommand = 999;

// What the recording command and the clay mode body saw: the source and the component of each run.
struct CommandRun {
    int32_t command;
    juce::Component* source;
    juce::Component* component;
};

// The cast by value throws if the entry holds any type other than exactly juce::Component*, even a
// pointer to a derived class. A run without the entry is recorded with a null component.
CommandRun runOf(int32_t command, const CommandParameters& parameters) {
    const auto found = parameters.values.find(CommandParameters::kComponent);
    return {command, parameters.source,
            found != parameters.values.end() ? std::any_cast<juce::Component*>(found->second) : nullptr};
}

// The registry's factory hands a command nothing but its info, so the recording command reaches
// the running test's list through this pointer. It is set in SetUp and cleared in TearDown.
std::vector<CommandRun>* gRuns = nullptr;

class RecordingCommand : public VeltraCommand {
public:
    using VeltraCommand::VeltraCommand;
    bool execute(CommandParameters& parameters) override {
        gRuns->push_back(runOf(moduleInfo().id, parameters));
        return true;
    }
};

// A pane with a graph editor button, the lock button, the clay mode box and the recording command, separated.
class ToolbarTestPane : public WorkPaneModule {
public:
    using WorkPaneModule::WorkPaneModule;
    void getCommandIds(juce::Array<int>& ids) override { ids.addArray({62, 35, 73, kRecordingCommand}); }
    // The list mixes commands with JUCE's special ids: -1 is a separator bar and -3 a flexible
    // spacer. The repeated -1 and the unknown id are there for the test of the item list.
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override {
        ids.addArray({62, -1, 35, 73, -1, kUnknownCommand, kRecordingCommand, -3});
    }
    // Counting the calls lets the tests see when the toolbar's states are refreshed: once when it
    // is built and once after a command.
    void updateToolbarState() override { ++updates; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff2d3640)); }
    int updates = 0;
};

// The pane's toolbar above the pane, as the pane host lays them out.
class PaneHost : public juce::Component {
public:
    // The host keeps only a reference, so the pane must be declared before the host and outlive
    // it.
    explicit PaneHost(ToolbarTestPane& pane) : pane_(pane) {
        addAndMakeVisible(*pane.toolbar());
        addAndMakeVisible(pane);
    }
    // The toolbar takes the top 26 pixels and the pane the rest: a host of 320 by 120 leaves the
    // pane 94 pixels high.
    void resized() override {
        juce::Rectangle<int> area = getLocalBounds();
        pane_.toolbar()->setBounds(area.removeFromTop(26));
        pane_.setBounds(area);
    }

private:
    ToolbarTestPane& pane_;
};

class WorkPaneModuleTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        gRuns = &runs;
        // The old source is saved before the binding is installed, so that TearDown can put it
        // back.
        previousSource_ = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        // The loader is given the directory that holds the resource file, not the file itself. The
        // icon set is created only after the data has loaded.
        ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        icons = std::make_unique<ResourceIconSet>();
        previousIcons_ = AppServices::setIconSet(icons.get());
        veltraApp.shortcutRouter = &router;
        // Command 86 gets a recording body in place of a real one. The body captures the fixture,
        // so it must be removed before the fixture goes away.
        CommandBodyTable::instance().install(86, [this](CommandParameters& parameters) {
            runs.push_back(runOf(86, parameters));
            return true;
        });
    }
    void TearDown() override {
        GuiTest::TearDown();
        // A menu left open by a failed test is closed first, and the short loop run lets its
        // pending messages arrive while the router, the icons and the command body still exist.
        juce::PopupMenu::dismissAllActiveMenus();
        runLoopFor(20);
        CommandBodyTable::instance().remove(86);
        veltraApp.shortcutRouter = nullptr;
        // The previous icon set goes back before this one is destroyed, so the services never
        // point to a deleted set.
        AppServices::setIconSet(previousIcons_);
        icons.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource_);
        gRuns = nullptr;
    }

    // The pane comes from the registry by its id, as a module and not through a direct constructor
    // call. The local reference keeps the module alive until the returned pointer has taken its
    // own. A module of another type gives a null pointer.
    RefPtr<ToolbarTestPane> makePane() {
        const RefPtr<VeltraModule> module = ModuleRegistry::instance().createModule(kTestPane);
        return RefPtr<ToolbarTestPane>(dynamic_cast<ToolbarTestPane*>(module.get()));
    }
    void waitForFocus() {
        EXPECT_TRUE(runLoopUntil([this] { return peer() != nullptr && peer()->isFocused(); }, 3000))
            << "the window did not get the focus";
    }
    // Opening takes two steps, each with its own two-second limit: first a component becomes
    // modal, then it is showing and has its entries. A null result means that one of the limits
    // ran out.
    juce::Component* openMenu() {
        if (!runLoopUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 2000)) return nullptr;
        juce::Component* menu = juce::Component::getCurrentlyModalComponent();
        return runLoopUntil([menu] { return menu->isShowing() && menu->getNumChildComponents() > 0; }, 2000) ? menu
                                                                                                               : nullptr;
    }
    // The entry is the zero-based index of the menu's child component, not a command id. Real
    // pointer and button events are used, with pauses so that the menu handles the move before the
    // press, and the press before the release.
    void chooseEntry(juce::Component& menu, int entry) {
        juce::Component* item = menu.getChildComponent(entry);
        systemPointer(*item, 10.0f, static_cast<float>(item->getHeight()) / 2.0f);
        runLoopFor(400);
        systemButton(true);
        runLoopFor(30);
        systemButton(false);
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ShortcutRouter router;
    std::unique_ptr<ResourceIconSet> icons;
    std::vector<CommandRun> runs;
    // Both infos are members, so they exist before SetUp and stay valid for modules that refer to
    // them during a test.
    WorkPaneModuleInfo paneInfo{kTestPane, FileName(), [](const VeltraModuleInfo& info) { return new ToolbarTestPane(info); },
                                -1, "Toolbar test pane", "A pane with a toolbar.", true, true};
    VeltraCommandInfo recordingInfo{kRecordingCommand, [](const VeltraModuleInfo& info) { return new RecordingCommand(info); },
                                    "Record", "Records its runs.", "Test", "Record", -1, 0, 26, 26};

private:
    ResourceRecordSource* previousSource_ = nullptr;
    IconSet* previousIcons_ = nullptr;
};

TEST_F(WorkPaneModuleTest, TheToolbarHoldsTheDefaultItemsAndTheSpecialIdsComeLastOnce) {
    RefPtr<ToolbarTestPane> pane = makePane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getName(), "Toolbar test pane");
    EXPECT_TRUE(pane->getWantsKeyboardFocus());
    juce::Array<int> all;
    pane->getAllToolbarItemIds(all);
    // Each default id appears once, in the order of its first use, and the three special ids
    // follow. The spacer -2 is offered although the defaults do not use it.
    EXPECT_EQ(all, (juce::Array<int>{62, 35, 73, kUnknownCommand, kRecordingCommand, -1, -2, -3}));

    // The capture starts before the first call of toolbar(), because that call builds the items
    // and logs the unknown id.
    LogCapture log;
    WorkPaneToolbar* toolbar = pane->toolbar();
    EXPECT_EQ(log.count("Info for command id 999 not found"), 1) << "and no item";
    // Of the eight default ids only the unknown one is dropped, and both separators count as
    // items.
    EXPECT_EQ(toolbar->getNumItems(), 7);
    EXPECT_FALSE(toolbar->containsItem(kUnknownCommand));
    EXPECT_EQ(pane->updates, 1);
    // A second call returns the same toolbar and does not build another.
    EXPECT_EQ(pane->toolbar(), toolbar);

    auto* recenter = dynamic_cast<MyToolbarButton*>(pane->findToolbarItem(62));
    ASSERT_NE(recenter, nullptr);
    EXPECT_EQ(recenter->getButtonText(), "Recenter view");
    EXPECT_EQ(recenter->getTooltip(), "Centers the nodes in the graph editor.");
    EXPECT_EQ(recenter->normalImage().getWidth(), 24);
    auto* lock = dynamic_cast<MyToolbarButton*>(pane->findToolbarItem(35));
    ASSERT_NE(lock, nullptr);
    // The lock button has two images, and comparing one pixel of each with the icon set shows that
    // they are not swapped.
    EXPECT_EQ(lock->toggledImage().getPixelAt(12, 6), icons->image(121).getPixelAt(12, 6));
    EXPECT_EQ(lock->normalImage().getPixelAt(12, 6), icons->image(155).getPixelAt(12, 6));
    EXPECT_EQ(WorkPaneModule::toolbarItemId(lock), 35);
    // A component that is no toolbar item gives id 0, which is how a listener can tell foreign
    // components apart.
    EXPECT_EQ(WorkPaneModule::toolbarItemId(pane.get()), 0);
    EXPECT_EQ(pane->findToolbarItem(kUnknownCommand), nullptr);

    // The two flags are the toggle state and the enabled state, in that order.
    pane->setToolbarItemState(35, true, false);
    EXPECT_TRUE(lock->getToggleState());
    EXPECT_FALSE(lock->isEnabled());
    pane->sendToToolbarItem(35, "Locked");
    EXPECT_EQ(lock->getTooltip(), "Locked");
    EXPECT_TRUE(runs.empty()) << "setting states runs nothing";
}

TEST_F(WorkPaneModuleTest, AClickOnAToolbarButtonRunsItsCommandForThePane) {
    RefPtr<ToolbarTestPane> pane = makePane();
    PaneHost host(*pane);
    show(host, 320, 120);
    juce::ToolbarItemComponent* item = pane->findToolbarItem(kRecordingCommand);
    ASSERT_NE(item, nullptr);
    // An item without width could not be hit, and the click below would then fail for the wrong
    // reason.
    ASSERT_GT(item->getWidth(), 0);
    const int updatesBefore = pane->updates;
    click(*item, item->getWidth() / 2.0f, item->getHeight() / 2.0f);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].command, kRecordingCommand);
    EXPECT_EQ(runs[0].source, item);
    EXPECT_EQ(runs[0].component, pane.get());
    EXPECT_EQ(pane->updates, updatesBefore + 1) << "the states follow the command";

    // The shortcut side runs the same way, with the toolbar's item as source.
    EXPECT_TRUE(pane->canHandleCommand(kRecordingCommand));
    // Command 10 is in neither of the pane's id lists, so the pane declines it.
    EXPECT_FALSE(pane->canHandleCommand(10));
    pane->handleCommand(kRecordingCommand);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].source, item);
    screenshot();
}

TEST_F(WorkPaneModuleTest, TheClayModeBoxOffersItsMembersAndAChoiceRunsIt) {
    RefPtr<ToolbarTestPane> pane = makePane();
    PaneHost host(*pane);
    show(host, 320, 120);
    waitForFocus();
    auto* box = dynamic_cast<ToolbarComboBox*>(pane->findToolbarItem(73));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getButtonText(), "Clay mode");
    EXPECT_EQ(box->getTooltip(), "The clay mode that should be used for rendering.");
    std::vector<int> ids;
    std::vector<juce::String> texts;
    for (const ToolbarComboBoxItem& entry : box->items()) {
        ids.push_back(entry.id);
        texts.push_back(entry.text);
    }
    // The menu shows the members in this order, not sorted by id. The entry index used further
    // down depends on it: index 1 is command 86.
    EXPECT_EQ(ids, (std::vector<int>{85, 86, 84}));
    EXPECT_EQ(texts, (std::vector<juce::String>{"Normal rendering", "Clay mode", "Colored clay mode"}));

    // The box is addressed by its own id, 73, and the member by its command id, 84. Starting from
    // 84 also makes the later choice of 86 a real change.
    pane->setToolbarComboSelection(73, 84, true);
    EXPECT_EQ(box->getSelectedItemId(), 84);
    EXPECT_TRUE(runs.empty()) << "a selection from the program runs nothing";

    click(*box, box->getWidth() / 2.0f, box->getHeight() / 2.0f);
    juce::Component* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    screenshotOf(*menu, "menu");
    chooseEntry(*menu, 1);
    // The command does not run within the mouse events themselves, so the loop has to turn until
    // the run has been recorded.
    ASSERT_TRUE(runLoopUntil([&] { return !runs.empty(); }, 3000));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].command, 86);
    EXPECT_EQ(runs[0].source, nullptr) << "the toolbar has no item of the member's id";
    EXPECT_EQ(runs[0].component, pane.get());
    EXPECT_EQ(box->getSelectedItemId(), 86);
}

TEST_F(WorkPaneModuleTest, ThePaneIsOfferedToTheRouterWhileItLives) {
    {
        RefPtr<ToolbarTestPane> pane = makePane();
        // The router lists the pane as soon as it is created, with no window or toolbar needed.
        EXPECT_EQ(router.handlers(), (std::vector<ShortcutHandler*>{pane.get()}));
    }
    // The block's end drops the last reference, and the pane must have left the router by then,
    // since the list holds plain pointers.
    EXPECT_TRUE(router.handlers().empty());
}

TEST_F(WorkPaneModuleTest, AButtonThatIsNoToolbarItemRunsNothing) {
    RefPtr<ToolbarTestPane> pane = makePane();
    juce::TextButton other("Other");
    // The pane listens to its toolbar's buttons. Adding it to a foreign button sends it a click
    // from a source that has no item id.
    other.addListener(pane.get());
    show(other, 120, 40);
    LogCapture log;
    click(other, 60.0f, 20.0f);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(log.lines().empty());
    other.removeListener(pane.get());
}

}  // namespace
