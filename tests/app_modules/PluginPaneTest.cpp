// The plug-in work pane in a real window: the plug-in's grid layout as the pane's only child, sized with the
// pane; a failed init leaves the pane empty; the layout goes before the plug-in's cleanup runs; a failed
// cleanup is logged; the toolbar holds the plug-in's command with the unknown-command icon.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "ModuleHooks.h"
#include "app/CWorkPaneModuleInfo.h"
#include "veltra/ApiImage.h"
#include "app/ModuleLoader.h"
#include "app/ModuleRegistry.h"
#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodetypes/services/ResourceRecords.h"
#include "testsupport/LogCapture.h"
#include "widgets/MyToolbarButton.h"
#include "widgets/ResourceIconSet.h"
#include "widgets/WorkPaneToolbar.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "workspace/CWorkPaneModule.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::ModuleFolder;

// Loads a built plug-in library from a temporary folder and follows its work pane from creation
// through layout, painting and toolbar to cleanup. SetUp swaps process-wide state (resource
// source, icon set, pane factory) before loading the library, and TearDown puts the earlier values
// back. Tests create panes by id through the registry. The plug-in and the tests write to one
// record file, so the order of events on both sides can be compared. Environment variables choose
// the plug-in's init and cleanup results, so a test sets them before it creates the pane.
constexpr int32_t kPaneCommandId = 10000100;
constexpr int32_t kPluginPaneId = 10000101;

// Records the layout's deletion in the module folder's record, between the plug-in's own events.
class DeletionRecorder : public juce::ComponentListener {
public:
    explicit DeletionRecorder(const ModuleFolder& folder) : folder_(folder) {}
    void componentBeingDeleted(juce::Component&) override { folder_.appendEvent("layout destroyed"); }

private:
    // Held by reference: the folder must outlive the recorder. The fixture's folder does, being a
    // member while recorders are locals of a test body.
    const ModuleFolder& folder_;
};

class PluginPaneTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Read before the binding is installed, so that TearDown can restore the source that was
        // active before.
        previousSource_ = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        // The loader function is given the folder that holds the resource file, not the file's own
        // path.
        ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        icons_ = std::make_unique<ResourceIconSet>();
        previousIcons_ = AppServices::setIconSet(icons_.get());
        previousFactory_ = CWorkPaneModuleInfo::setPaneFactory(&CWorkPaneModule::create);
        folder_.add(VELTRA_TEST_FULL_MODULE, "full.so");
        loader_ = std::make_unique<ModuleLoader>(FileName(folder_.path()));
        // Needs the copy made above. The library's start function registers command 10000100 and
        // pane 10000101, the ids the tests look up.
        loader_->loadModules();
    }
    void TearDown() override {
        GuiTest::TearDown();
        // Goes while the folder and its record file still exist, since folder_ is destroyed only
        // with the fixture.
        loader_.reset();
        ::unsetenv("VELTRA_TEST_INIT_RESULT");
        ::unsetenv("VELTRA_TEST_CLEANUP_RESULT");
        CWorkPaneModuleInfo::setPaneFactory(previousFactory_);
        // AppServices was given a raw pointer, so the previous set goes back before icons_ is
        // deleted; the other order would leave it dangling for a moment.
        AppServices::setIconSet(previousIcons_);
        icons_.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource_);
    }

    // Gives null both when the registry creates nothing and when the module is of another type, so
    // callers assert on the result. The returned pointer takes its own reference before the local
    // one is dropped.
    RefPtr<CWorkPaneModule> makePane() {
        const RefPtr<VeltraModule> module = ModuleRegistry::instance().createModule(kPluginPaneId);
        return RefPtr<CWorkPaneModule>(dynamic_cast<CWorkPaneModule*>(module.get()));
    }
    // The cast does no check and no address adjustment: it relies on the layout pointer being the
    // address of its component.
    static juce::Component* layoutComponent(const CWorkPaneModule& pane) {
        return reinterpret_cast<juce::Component*>(pane.layout());
    }

    ModuleFolder folder_;
    std::unique_ptr<ModuleLoader> loader_;
    std::unique_ptr<ResourceIconSet> icons_;

private:
    testsupport::AppLookAndFeelScope lookAndFeel_;
    ResourceRecordSource* previousSource_ = nullptr;
    IconSet* previousIcons_ = nullptr;
    CWorkPaneModuleInfo::PaneFactory previousFactory_ = nullptr;
};

}  // namespace

TEST_F(PluginPaneTest, InitShowsThePluginLayoutSizedToThePane) {
    RefPtr<CWorkPaneModule> pane = makePane();
    ASSERT_NE(pane, nullptr);
    // Init runs during creation, before the pane is shown. The plug-in would record "init without
    // layout" had it been handed a null layout.
    EXPECT_EQ(folder_.events().back(), "init");
    show(*pane, 300, 200);
    ASSERT_EQ(pane->getNumChildComponents(), 1);
    juce::Component* layout = layoutComponent(*pane);
    EXPECT_EQ(pane->getChildComponent(0), layout);
    EXPECT_TRUE(layout->isVisible());
    EXPECT_EQ(layout->getBounds(), pane->getLocalBounds());
    pane->setSize(420, 260);
    EXPECT_EQ(layout->getBounds(), juce::Rectangle<int>(0, 0, 420, 260));
    screenshot();
}

TEST_F(PluginPaneTest, FailedInitLeavesThePaneEmpty) {
    ::setenv("VELTRA_TEST_INIT_RESULT", "false", 1);
    // Capturing starts before makePane, because the failure is logged while the pane is being
    // created.
    LogCapture log;
    RefPtr<CWorkPaneModule> pane = makePane();
    // A failed init still yields a pane; only its content is absent.
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(log.contains("init function failed for work pane module 'Full pane'"));
    show(*pane, 300, 200);
    EXPECT_EQ(pane->getNumChildComponents(), 0);
}

TEST_F(PluginPaneTest, TheLayoutGoesBeforeCleanupRuns) {
    // Declared outside the block so that it is still alive to be notified when the pane's release
    // deletes the layout.
    DeletionRecorder recorder(folder_);
    {
        RefPtr<CWorkPaneModule> pane = makePane();
        ASSERT_NE(pane, nullptr);
        layoutComponent(*pane)->addComponentListener(&recorder);
        EXPECT_EQ(ModuleRegistry::instance().instanceCount(kPluginPaneId), 1);
    }
    const std::vector<std::string> events = folder_.events();
    // Guards the subtraction below: size() is unsigned, so with fewer than two events the index
    // would wrap round. The expected tail is "init", "layout destroyed", "cleanup".
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "layout destroyed");
    EXPECT_EQ(events.back(), "cleanup");
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kPluginPaneId), 0);
}

TEST_F(PluginPaneTest, FailedCleanupIsLogged) {
    ::setenv("VELTRA_TEST_CLEANUP_RESULT", "false", 1);
    LogCapture log;
    // The returned pointer is dropped at the end of this statement, which releases the pane and
    // runs the cleanup before the log is checked.
    makePane();
    EXPECT_TRUE(log.contains("cleanup function failed for work pane module 'Full pane'"));
}

TEST_F(PluginPaneTest, TheToolbarHoldsThePluginCommands) {
    RefPtr<CWorkPaneModule> pane = makePane();
    ASSERT_NE(pane, nullptr);
    juce::Array<int> ids;
    pane->getCommandIds(ids);
    EXPECT_EQ(ids, juce::Array<int>{kPaneCommandId});
    WorkPaneToolbar* toolbar = pane->toolbar();
    ASSERT_EQ(toolbar->getNumItems(), 1);
    auto* button = dynamic_cast<MyToolbarButton*>(pane->findToolbarItem(kPaneCommandId));
    ASSERT_NE(button, nullptr);
    // The plug-in registers the name "|Tests|Full command"; the button shows only the last part.
    EXPECT_EQ(button->getButtonText(), "Full command");
    // The plug-in registers its command with a null icon, so the button falls back to this image.
    // Its width and one pixel stand in for comparing the whole picture.
    const juce::Image& unknown = icons_->image(26);
    EXPECT_EQ(button->normalImage().getWidth(), unknown.getWidth());
    EXPECT_EQ(button->normalImage().getPixelAt(12, 12), unknown.getPixelAt(12, 12));
    EXPECT_EQ(button->toggledImage().getPixelAt(12, 12), unknown.getPixelAt(12, 12));

    // A built-in command is no plug-in command: no item.
    LogCapture log;
    EXPECT_EQ(pane->createToolbarItem(62, nullptr), nullptr);
    EXPECT_TRUE(log.contains("Info for command id 62 not found"));
}

TEST_F(PluginPaneTest, APluginsIconIsItsButtonsImage) {
    ModuleLoader loader;
    // No library file is loaded here: the test itself registers modules between the begin and end
    // calls, as a library's start function would.
    loader.beginLibraryStart(FileName("/modules/icon.so"));
    ApiImage* icon = ApiImage::create(ApiImage::ARGB, 2, 1, true);
    // The channels run blue, green, red, alpha, so 255 in third place gives red and 255 in first
    // place gives blue.
    icon->setPixelAt(0, 0, ApiColor<unsigned char>{0, 0, 255, 255});  // red
    icon->setPixelAt(1, 0, ApiColor<unsigned char>{255, 0, 0, 255});  // blue
    ASSERT_TRUE(registerModule(ApiCommandModuleInfo(10000400, "Icon command", "", "", 1, [] { return true; }, icon,
                                                    "Tests", -1, 0)));
    const int toolbarIds[] = {10000400};
    ASSERT_TRUE(registerModule(ApiWorkPaneModuleInfo(10000401, "Icon pane", "", "", 1, toolbarIds, 1,
                                                     [](ApiGridLayout*) { return true; }, [] { return true; })));
    loader.endLibraryStart();
    // The descriptor keeps its own reference: the plug-in may destroy its image.
    icon->destroy();

    const RefPtr<VeltraModule> module = ModuleRegistry::instance().createModule(10000401);
    auto* pane = dynamic_cast<CWorkPaneModule*>(module.get());
    ASSERT_NE(pane, nullptr);
    // Called for its effect, before the item is looked up; the result is not needed.
    pane->toolbar();
    auto* button = dynamic_cast<MyToolbarButton*>(pane->findToolbarItem(10000400));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->normalImage().getWidth(), 2);
    EXPECT_EQ(button->normalImage().getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(button->toggledImage().getPixelAt(1, 0), juce::Colour(0xff0000ff));
}

TEST_F(PluginPaneTest, APaneThatThrowsWhilePaintingDisablesItsModule) {
    const std::string library = folder_.add(VELTRA_TEST_THROWING_PANE_MODULE, "throwing_pane.so");
    // The fixture's loader ran before this library was copied in, so a second loader picks it up.
    ModuleLoader loader(FileName(folder_.path()));
    loader.loadModules();
    constexpr int32_t kThrowingPaneId = 10000601;
    LogCapture log;
    // The table the plug-in made: a disabled module's cleanup, which would destroy it, does not run.
    std::unique_ptr<juce::Component> table;
    {
        const RefPtr<VeltraModule> module = ModuleRegistry::instance().createModule(kThrowingPaneId);
        auto* pane = dynamic_cast<CWorkPaneModule*>(module.get());
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(layoutComponent(*pane)->getNumChildComponents(), 1);
        // Takes over the table while it is still a child of the layout. JUCE parents detach their
        // children without deleting them, so the table outlives the pane and is deleted once, at
        // the end of the test.
        table.reset(layoutComponent(*pane)->getChildComponent(0));
        show(*pane, 300, 200);
        // Taking the picture paints the pane, which makes the plug-in throw.
        screenshot();
        EXPECT_TRUE(log.contains("Module 'throwing_pane.so': thrown while painting"));
        // The module is not expected to be disabled at once, so the message loop runs until the
        // flag is set.
        ASSERT_TRUE(runLoopUntil([] { return ModuleRegistry::instance().findModuleInfo(kThrowingPaneId)->disabled; }));
        // Painting again calls none of its code.
        const size_t painted = folder_.events().size();
        pane->repaint();
        screenshot("again");
        EXPECT_EQ(folder_.events().size(), painted);
    }
    // No new pane of it, and its cleanup did not run.
    EXPECT_EQ(ModuleRegistry::instance().createModule(kThrowingPaneId), nullptr);
    // Looks through the whole record, since the cleanup event need not be the last one.
    for (const std::string& event : folder_.events()) EXPECT_NE(event, "cleanup throwing pane");
    EXPECT_TRUE(ModuleRegistry::instance().isRegistered(kPluginPaneId)) << "the other module stays";
}
