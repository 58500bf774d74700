// The render-pass export dialog with a recording exporter factory: the defaults, the file types' tonemap
// types, the multi-layer tonemap toggle, configurations, the export flags of the table (a real click unticking
// a pass), "Select all" against passes that left the render, the enabling of the fields and a failing export.
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "DialogDoubles.h"
#include "ServiceDoubles.h"
#include "guitestsupport/GuiTest.h"
#include "imaging/RenderPassesExportConfiguration.h"
#include "services/AppServices.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "render/passes/RenderPassId.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/ScriptedRenderSeams.h"
#include "testsupport/TempDir.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/RenderPassesExportComponent.h"
#include "viewport/RenderPassesTableModel.h"

namespace {

using namespace Veltra;

// The exporter the dialog receives during these tests. The base class is built from the request as
// usual, but exportPasses() only returns the result chosen by the test. The recording itself
// happens in the factory installed by SetUp, which stores the request before it builds this
// object.
class RecordingExporter : public RenderPassesExporter {
public:
    RecordingExporter(RenderExportSource& source, const RenderPassesExportRequest& request, bool result)
        : RenderPassesExporter(source, request.entries(), {}, request.tonemapType, {}, false), result_(result) {}
    bool exportPasses() override { return result_; }

private:
    bool result_;
};

class RenderPassesExportTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        services = std::make_unique<testdoubles::ScopedServices>(&changes, &projects);
        preferencesGraph = std::make_unique<ApplicationSettingsGraph>();
        target = std::make_unique<RenderTarget>(std::make_unique<testsupport::ScriptedSceneGraph>(),
                                                std::make_unique<testsupport::ScriptedRenderDataCompiler>());
        // Installing a factory hands back the one it replaces, and TearDown puts that one back.
        // The lambda captures this fixture, so it must not stay installed once the test is over.
        previousFactory = setRenderPassesExporterFactory(
            [this](RenderExportSource& source, const RenderPassesExportRequest& request) {
                // The request is copied here, before the exporter exists, so even a failing export
                // leaves its request behind. exportResult is read on each call, so a test may
                // change it after the dialog is open.
                requests.push_back(request);
                return std::make_unique<RecordingExporter>(source, request, exportResult);
            });
    }
    // The dialog was given a raw pointer to the target, so it is destroyed first. The previous
    // factory returns while the fixture that the lambda captured is still alive.
    void TearDown() override {
        GuiTest::TearDown();
        dialog.reset();
        backdrop.reset();
        setRenderPassesExporterFactory(previousFactory);
        target.reset();
        preferencesGraph.reset();
        services.reset();
    }
    // Statistics of the passes, each with its samples of a maximum of 100 (beauty figures for every pass).
    void deliver(std::initializer_list<RenderPassId> passes, uint32_t samples) {
        RenderResultStatistics statistics;
        statistics.clear();
        for (RenderPassId id : passes) statistics.addRenderPass(id);
        // With 0 samples the passes count as not started, which the flag test uses for its first
        // delivery.
        statistics.beautySamplesPerPixel = samples;
        statistics.beautyMaxSamplesPerPixel = 100;
        // The statistics are set before the event that announces them, and the messages are
        // drained afterwards, so an open dialog has reacted by the time deliver() returns. Tests
        // also call it before open() to start a dialog on existing passes.
        target->setStatisticsForTesting(statistics);
        target->postConsumerEvent(RENDER_EVENT_NEW_STATISTICS);
        workspace_test::drainMessages();
    }
    void open() { dialog = std::make_unique<RenderPassesExportComponent>(target.get()); }
    // Only tests that click, paint or take screenshots need this one. The others drive the
    // dialog's controls directly through open().
    void openInWindow() {
        open();
        backdrop = std::make_unique<workspace_test::Backdrop>(*dialog);
        show(*backdrop, backdrop->getWidth(), backdrop->getHeight());
    }
    // Runs an export into the temporary folder (a file there for the multi-layer export).
    const RenderPassesExportRequest& exportOnce() {
        // The answer is queued before the export asks for a path. Without one the chooser counts
        // as cancelled and no request is made, as ACancelledChooserExportsNothing checks.
        chooser.answers.push_back(dialog->discreteToggle().getToggleState() ? ::FileName(folder.str())
                                                                            : ::FileName(folder.str() + "/passes.exr"));
        dialog->exportRenderPasses();
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure, and the static request below gives the caller something valid to
        // refer to.
        EXPECT_FALSE(requests.empty());
        static const RenderPassesExportRequest none;
        // The reference points into the requests vector. The next export may reallocate it, so a
        // caller must finish with one request before it exports again.
        return requests.empty() ? none : requests.back();
    }
    // The synchronous notification runs the dialog's listeners before this returns, so the
    // enabling of fields can be checked on the next line without draining messages.
    void tick(juce::ToggleButton& toggle, bool on) { toggle.setToggleState(on, juce::sendNotificationSync); }

    // Members are destroyed in reverse order, so the look and feel, declared first, outlasts the
    // components declared below it.
    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<ApplicationSettingsGraph> preferencesGraph;
    std::unique_ptr<RenderTarget> target;
    RenderPassesExporterFactory previousFactory;
    std::vector<RenderPassesExportRequest> requests;
    bool exportResult = true;
    testsupport::TempDir folder;
    workspace_test::RecordingPresenter presenter;
    workspace_test::QueuedChooser chooser;
    std::unique_ptr<workspace_test::Backdrop> backdrop;
    std::unique_ptr<RenderPassesExportComponent> dialog;
};

// Besides the defaults shown in the controls, this follows them into the request: the compression
// id 4 arrives unchanged, and file type id 4 becomes a linear tonemap type with the EXR flag set.
TEST_F(RenderPassesExportTest, DefaultsGiveAnUntonemappedExrPerPass) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50);
    open();
    EXPECT_EQ(dialog->compressionBox().getSelectedId(), 4);
    EXPECT_EQ(dialog->fileTypeBox().getSelectedId(), 4);
    EXPECT_EQ(dialog->templateEditor().getText(), "pass %l.%e");
    EXPECT_EQ(dialog->projectEditor().getText(), "composite_info");
    tick(dialog->discreteToggle(), true);
    tick(dialog->projectToggle(), true);
    const RenderPassesExportRequest& request = exportOnce();
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::DIRECTORY);
    EXPECT_EQ(chooser.requests[0].title, "Choose Output Directory");
    EXPECT_TRUE(request.discreteFiles);
    EXPECT_EQ(request.tonemapType, HDR_TONEMAP_LINEAR);
    EXPECT_TRUE(request.exr);
    EXPECT_EQ(request.compression, 4);
    EXPECT_EQ(request.nameTemplate, "pass %l.%e");
    EXPECT_EQ(request.projectName, "composite_info");
    EXPECT_EQ(request.target, ::FileName(folder.str()));
    EXPECT_EQ(request.passIds, (std::vector<RenderPassId>{RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}));
    EXPECT_EQ(request.passNames, (std::vector<std::string>{"Beauty", "Emitters"}));
    EXPECT_TRUE(presenter.alerts.empty());
}

TEST_F(RenderPassesExportTest, FileTypesSelectTheirTonemapTypes) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50);
    open();
    tick(dialog->discreteToggle(), true);
    // Ids 2 and 3 share a tonemap type and differ only in the EXR flag, while 3 and 4 are both EXR
    // and differ only in the tonemap type. Both fields are therefore needed to tell the types
    // apart.
    const struct {
        int id;
        TonemapType tonemap;
        bool exr;
    } cases[] = {{1, LDR_TONEMAP, false}, {2, HDR_TONEMAP, false}, {3, HDR_TONEMAP, true}, {4, HDR_TONEMAP_LINEAR, true}};
    for (const auto& c : cases) {
        // No notification is sent, so this passes only if the export reads the box's current
        // selection and does not depend on an earlier change callback.
        dialog->fileTypeBox().setSelectedId(c.id, juce::dontSendNotification);
        const RenderPassesExportRequest& request = exportOnce();
        EXPECT_EQ(request.tonemapType, c.tonemap) << c.id;
        EXPECT_EQ(request.exr, c.exr) << c.id;
        // The project toggle stays off in this test, so no project name may reach the request.
        EXPECT_TRUE(request.projectName.empty()) << c.id;
    }
}

// The file type box keeps its default here, which gives the linear type in a per-pass export. That
// the second request is HDR_TONEMAP shows that the tonemap toggle decides for a multi-layer file.
TEST_F(RenderPassesExportTest, MultiLayerTonemapToggle) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50);
    open();
    // All checks on this request come before the second exportOnce(), which may invalidate the
    // reference.
    const RenderPassesExportRequest& linear = exportOnce();
    EXPECT_FALSE(linear.discreteFiles);
    EXPECT_EQ(linear.tonemapType, HDR_TONEMAP_LINEAR);
    EXPECT_EQ(linear.passNames, (std::vector<std::string>{"", "Emitters"}));
    EXPECT_EQ(chooser.requests.back().title, "Choose Output File");
    EXPECT_EQ(chooser.requests.back().mode, VeltraFileChooserRequest::SAVE);
    tick(dialog->tonemapToggle(), true);
    tick(dialog->halfToggle(), true);
    tick(dialog->projectToggle(), true);
    const RenderPassesExportRequest& tonemapped = exportOnce();
    EXPECT_EQ(tonemapped.tonemapType, HDR_TONEMAP);
    EXPECT_TRUE(tonemapped.half);
    EXPECT_TRUE(tonemapped.writeProject);
    EXPECT_EQ(tonemapped.target, ::FileName(folder.str() + "/passes.exr"));
}

// The first dialog opens with neither passes nor a saved configuration. It is dropped before the
// configuration is saved, and a second dialog then opens with both in place.
TEST_F(RenderPassesExportTest, ConfigurationsNameThePasses) {
    open();
    EXPECT_EQ(dialog->configurationBox().getNumItems(), 0);
    EXPECT_FALSE(dialog->configurationBox().isEnabled());
    dialog.reset();

    RenderPassesExportConfigurationRef compositing = makeRef<RenderPassesExportConfiguration>("Compositing");
    compositing->setPassFileName(RENDER_PASS_EMIT, "glow");
    saveRenderPassesExportConfigurations({compositing}, false, false);
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50);
    open();
    ASSERT_EQ(dialog->configurationBox().getNumItems(), 2);
    EXPECT_EQ(dialog->configurationBox().getItemText(0), "Compositing");
    EXPECT_EQ(dialog->configurationBox().getItemText(1), "Default");
    // Item ids are the index plus one: "Default" at index 1 has id 2 and starts out selected,
    // although the saved configuration is listed before it. Selecting id 1 below therefore picks
    // "Compositing".
    EXPECT_EQ(dialog->configurationBox().getSelectedId(), 2);
    dialog->configurationBox().setSelectedId(1, juce::dontSendNotification);
    // Index 1 is the emitter pass, the second one delivered and the one the configuration renames.
    EXPECT_EQ(exportOnce().passNames[1], "glow");
}

TEST_F(RenderPassesExportTest, StartedPassesAreFlaggedAndAClickUntickingOneSurvives) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 0);
    openInWindow();
    RenderPassesTableModel& model = dialog->tableModel();
    EXPECT_FALSE(model.isFlagged(RENDER_PASS_BEAUTY));  // not started: no check box, no flag
    // Going from 0 to 20 samples starts the passes, and the model flags them without any user
    // action.
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 20);
    EXPECT_TRUE(model.isFlagged(RENDER_PASS_BEAUTY));
    EXPECT_TRUE(model.isFlagged(RENDER_PASS_EMIT));
    screenshot();
    juce::TableListBox& table = dialog->table();
    // Row 1 is the emitter pass. The last argument asks for a position relative to the table
    // itself, the same space in which click() takes its point, and 10 units from the cell's left
    // edge reaches the check box.
    const juce::Rectangle<int> cell = table.getCellPosition(RenderPassesTableModel::COLUMN_EXPORT, 1, true);
    click(table, static_cast<float>(cell.getX() + 10), static_cast<float>(cell.getCentreY()));
    EXPECT_FALSE(model.isFlagged(RENDER_PASS_EMIT));
    // More samples arrive for a pass that has already started. Flagging it again here would undo
    // the user's choice on each statistics update.
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 40);
    EXPECT_FALSE(model.isFlagged(RENDER_PASS_EMIT));
    EXPECT_EQ(exportOnce().passIds, std::vector<RenderPassId>{RENDER_PASS_BEAUTY});
}

// With the longest pass names and sample counts, one file per pass or one multi-layer file, no header, cell,
// label or button of the dialog is cut.
TEST_F(RenderPassesExportTest, NoTextOfTheDialogIsCut) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_TRANSMISSION_FILTER_INFO, RENDER_PASS_LAYER_COLOR_SHADOWS,
             RENDER_PASS_RENDER_LAYER_MASK},
            100000);
    openInWindow();
    for (const bool discrete : {false, true}) {
        tick(dialog->discreteToggle(), discrete);
        // The project field is enabled only when the project toggle and the per-pass toggle are
        // both on, so ticking them together also covers the painted text of the enabled field.
        tick(dialog->projectToggle(), discrete);
        EXPECT_EQ(testsupport::textsCutWhenPainted(*backdrop), "") << "one file per pass: " << discrete;
        screenshot(discrete ? "per-pass" : "multi-layer");
    }
}

// The emitter pass is known to the table but gone from the latest statistics. "Select all" still
// flags it, and the export filters it out: three flags are set, yet two pass ids are handed over.
TEST_F(RenderPassesExportTest, SelectAllHandsOverOnlyRenderedPasses) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT, RENDER_PASS_DIFFUSE}, 20);
    open();
    dialog->tableModel().unselectAll();
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE}, 30);
    dialog->buttonClicked(&dialog->selectAllButton());
    EXPECT_TRUE(dialog->tableModel().isFlagged(RENDER_PASS_EMIT));
    EXPECT_EQ(exportOnce().passIds, (std::vector<RenderPassId>{RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE}));
}

// No statistics are delivered, so the enabling follows from the toggles alone. The project field
// needs both of them: it stays disabled with only the project toggle on, and goes back to disabled
// when that one is turned off while the per-pass toggle remains on.
TEST_F(RenderPassesExportTest, TogglesEnableTheFields) {
    open();
    EXPECT_FALSE(dialog->templateEditor().isEnabled());
    EXPECT_FALSE(dialog->fileTypeBox().isEnabled());
    EXPECT_FALSE(dialog->fileTypeLabel().isEnabled());
    EXPECT_FALSE(dialog->projectEditor().isEnabled());
    tick(dialog->projectToggle(), true);
    EXPECT_FALSE(dialog->projectEditor().isEnabled());  // the project takes the EXR file's name
    tick(dialog->discreteToggle(), true);
    EXPECT_TRUE(dialog->templateEditor().isEnabled());
    EXPECT_TRUE(dialog->templateLabel().isEnabled());
    EXPECT_TRUE(dialog->fileTypeBox().isEnabled());
    EXPECT_TRUE(dialog->projectEditor().isEnabled());
    EXPECT_EQ(dialog->projectEditor().findColour(juce::TextEditor::textColourId), lookAndFeel.getTextColour());
    tick(dialog->projectToggle(), false);
    EXPECT_FALSE(dialog->projectEditor().isEnabled());
    EXPECT_FALSE(dialog->projectLabel().isEnabled());
    EXPECT_EQ(dialog->projectEditor().findColour(juce::TextEditor::textColourId), juce::Colours::darkgrey);
}

TEST_F(RenderPassesExportTest, AFailingExportShowsExportError) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50);
    open();
    // Setting this after open() works because the factory looks at it when the export runs.
    exportResult = false;
    exportOnce();
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, "Export error");
    EXPECT_EQ(presenter.alerts[0].text, "Failed to save the render passes.");
    EXPECT_EQ(presenter.alerts[0].kind, MESSAGE_BOX_WARNING);
}

// exportOnce() is avoided because it queues an answer and expects a request. Cancelling is not a
// failure, so no alert may appear either.
TEST_F(RenderPassesExportTest, ACancelledChooserExportsNothing) {
    deliver({RENDER_PASS_BEAUTY, RENDER_PASS_EMIT}, 50);
    open();
    dialog->exportRenderPasses();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(presenter.alerts.empty());
}

}  // namespace
