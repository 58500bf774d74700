// The render-pass export configurator with real clicks on the real preferences: the list actions and the
// selection they leave, renaming in place, the per-pass editors, the switches, and loading and saving one
// configuration as a JSON file through a chooser double, with failed reads and writes reported.
#include <deque>

#include "../ui_viewport/DialogDoubles.h"
#include "PreferencesFixture.h"
#include "foundation/FileFaults.h"
#include "preferences/ConfigurationListData.h"
#include "preferences/Configurator.h"
#include "preferences/ExportPreferencesComponent.h"
#include "preferences/RenderPassesExportConfigurator.h"
#include "render/passes/RenderPassTable.h"
#include "widgets/SettingsComponent.h"

namespace prefs_test {
namespace {

using namespace Veltra;

// The panel reads the stored configurations when it is built, so a test that needs some calls
// store before open. Edits change the panel's own configurations and reach the preferences only
// through applySettings.
class ExportConfiguratorTest : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        // createTempFile only picks an unused name; the directory itself is made by the next call.
        folder = juce::File::createTempFile("export-config");
        folder.createDirectory();
    }
    void TearDown() override {
        panel.reset();
        folder.deleteRecursively();
        PreferencesTest::TearDown();
    }

    // The returned reference belongs to the panel, so it is valid until the panel is reset or open
    // is called again.
    RenderPassesExportConfigurator& open() {
        panel = std::make_unique<ExportPreferencesComponent>();
        panel->setSize(600, 700);
        showOnDialogBackground(*panel);
        return panel->configurator();
    }
    void press(juce::Button& button) { click(button, button.getWidth() / 2.0f, button.getHeight() / 2.0f); }
    // Returns null when the list has no component for the row or one of another type. The list may
    // reuse row components as it changes, so the tests ask again after adding or deleting.
    ConfigurationListData::EditableTextCustomComponent* rowLabel(int row) {
        return dynamic_cast<ConfigurationListData::EditableTextCustomComponent*>(
            panel->configurator().list().getComponentForRowNumber(row));
    }
    // Reads the configurations themselves, not the row labels, so it shows what would be stored,
    // in list order.
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (const auto& c : panel->configurator().configurations()) result.push_back(c->getName());
        return result;
    }
    // Stores configurations named as given, as an earlier apply would have.
    void store(const std::vector<std::string>& stored, bool embed, bool include) {
        std::vector<RenderPassesExportConfigurationRef> list;
        // The configurations are reference counted, and the list takes hold of each new one at
        // once.
        for (const std::string& name : stored) list.push_back(new RenderPassesExportConfiguration(name));
        saveRenderPassesExportConfigurations(list, embed, include);
    }
    std::string path(const char* name) { return folder.getChildFile(name).getFullPathName().toStdString(); }

    juce::File folder;
    std::unique_ptr<ExportPreferencesComponent> panel;
};

TEST_F(ExportConfiguratorTest, AddOnAnEmptyListGivesDefaultWithOneEditorPerPassInAscendingOrder) {
    RenderPassesExportConfigurator& configurator = open();
    EXPECT_EQ(configurator.getName(), "exportConfig");
    EXPECT_EQ(configurator.list().getNumSelectedRows(), 0);
    // With nothing selected there is no pass editor, and the three actions that need a selected
    // configuration are disabled.
    EXPECT_EQ(configurator.shownConfigurator(), nullptr);
    EXPECT_FALSE(configurator.deleteButton().isEnabled());
    EXPECT_FALSE(configurator.copyButton().isEnabled());
    EXPECT_FALSE(configurator.saveButton().isEnabled());

    press(configurator.addButton());
    EXPECT_EQ(names(), std::vector<std::string>{"default"});
    EXPECT_EQ(configurator.list().getSelectedRow(), 0);
    Configurator* editor = configurator.shownConfigurator();
    ASSERT_NE(editor, nullptr);
    uint32_t passes = 0;
    // Called only for the count it writes to its argument; one editor is expected for each entry
    // of the table.
    getRenderPassTable(&passes);
    EXPECT_EQ(editor->editorCount(), passes);
    EXPECT_TRUE(configurator.deleteButton().isEnabled());

    // Rows follow ascending pass ids: each label names its editor's pass.
    std::vector<std::pair<RenderPassId, std::string>> parts;
    configurator.configurations()[0]->getPassFileNames(parts);
    // Starts below any valid position, so that a first field at y = 0 still passes. From then on
    // each field must lie strictly lower than the one before.
    int previousTop = -1;
    for (const auto& [id, part] : parts) {
        juce::TextEditor* field = editor->editorFor(id);
        ASSERT_NE(field, nullptr);
        // A new configuration uses the display name of each pass as its file name part, so the
        // fields start out filled, not empty.
        EXPECT_EQ(field->getText().toStdString(), getRenderPassName(id));
        EXPECT_GT(field->getY(), previousTop);
        previousTop = field->getY();
        EXPECT_NE(label(*editor, juce::String(getRenderPassName(id)) + ": "), nullptr);
    }
    screenshot();
}

TEST_F(ExportConfiguratorTest, DeletingSelectsTheRowThatTakesThePlaceOrTheNewLastAndEmptiesOnTheLast) {
    store({"a", "b", "c"}, false, false);
    RenderPassesExportConfigurator& configurator = open();
    ASSERT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    // Opening with stored configurations selects the first one without a click.
    EXPECT_EQ(configurator.list().getSelectedRow(), 0);

    // The middle row: its number stays, showing the configuration that moved into it.
    click(*rowLabel(1), 10, 5);
    ASSERT_EQ(configurator.list().getSelectedRow(), 1);
    press(configurator.deleteButton());
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(configurator.list().getSelectedRow(), 1);
    ASSERT_NE(configurator.shownConfigurator(), nullptr);
    // Comparing addresses proves that the editor was rebuilt for "c" and does not still refer to
    // the deleted "b", which an unchanged row number could hide.
    EXPECT_EQ(&configurator.shownConfigurator()->configuration(), configurator.configurations()[1].get());

    // The last row: the new last is selected.
    press(configurator.deleteButton());
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    // Row 1 no longer exists once its configuration is gone, so the selection steps back to row 0.
    EXPECT_EQ(configurator.list().getSelectedRow(), 0);

    // The only row: nothing left to show or act on.
    press(configurator.deleteButton());
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(configurator.list().getNumSelectedRows(), 0);
    EXPECT_EQ(configurator.shownConfigurator(), nullptr);
    EXPECT_FALSE(configurator.deleteButton().isEnabled());
    EXPECT_FALSE(configurator.copyButton().isEnabled());
    EXPECT_FALSE(configurator.saveButton().isEnabled());
}

TEST_F(ExportConfiguratorTest, CopyAppendsTheSameNameAndPartsAndADoubleClickRenamesWhileAClickOnlySelects) {
    RenderPassesExportConfigurator& configurator = open();
    press(configurator.addButton());
    // The true makes the field announce the change, as typing would. Without it the configuration
    // would keep the old part and the copy below would not hold "main".
    configurator.shownConfigurator()->editorFor(RENDER_PASS_BEAUTY)->setText("main", true);
    press(configurator.copyButton());
    // Names need not be unique: a copy keeps the name of its source, goes to the end and becomes
    // the selected row.
    ASSERT_EQ(names(), (std::vector<std::string>{"default", "default"}));
    EXPECT_EQ(configurator.list().getSelectedRow(), 1);
    EXPECT_EQ(configurator.configurations()[1]->passFileName(RENDER_PASS_BEAUTY), "main");
    // The copy must be an object of its own, or editing one entry would change the other.
    EXPECT_NE(configurator.configurations()[0].get(), configurator.configurations()[1].get());

    auto* first = rowLabel(0);
    ASSERT_NE(first, nullptr);
    click(*first, 10, 5);
    EXPECT_EQ(configurator.list().getSelectedRow(), 0);
    EXPECT_FALSE(first->isBeingEdited());
    runLoopFor(600);  // past the double-click time
    click(*first, 10, 5);
    click(*first, 10, 5);
    ASSERT_TRUE(first->isBeingEdited());
    // The old name is selected first so that the typed text replaces it and is not added to it.
    first->getCurrentTextEditor()->selectAll();
    for (juce::juce_wchar c : juce::String("beauty only")) key(juce::KeyPress(static_cast<int>(c), 0, c));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    // Both entries were called "default", yet only the first is renamed: the edit goes by row, not
    // by name.
    EXPECT_EQ(names(), (std::vector<std::string>{"beauty only", "default"}));
}

TEST_F(ExportConfiguratorTest, ClearingAPassStoresItsDisplayNameWhileTheEditorStaysEmpty) {
    RenderPassesExportConfigurator& configurator = open();
    press(configurator.addButton());
    juce::TextEditor& field = *configurator.shownConfigurator()->editorFor(RENDER_PASS_BEAUTY);
    typeInto(field, "shot");
    EXPECT_EQ(configurator.configurations()[0]->passFileName(RENDER_PASS_BEAUTY), "shot");
    // The click gives the field the keyboard focus, which the backspace below needs.
    click(field, 5, 5);
    field.selectAll();
    key(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_TRUE(field.getText().isEmpty());
    // An empty part is replaced by the display name in the configuration only. Putting that name
    // back into the field would refill it while the user is still clearing it to type another.
    EXPECT_EQ(configurator.configurations()[0]->passFileName(RENDER_PASS_BEAUTY), getRenderPassName(RENDER_PASS_BEAUTY));
}

TEST_F(ExportConfiguratorTest, TurningEmbedOffDisablesIncludeKeepingItsStateAndASwitchDeselects) {
    store({"a"}, true, true);
    RenderPassesExportConfigurator& configurator = open();
    EXPECT_TRUE(configurator.embedSwitch().getToggleState());
    EXPECT_TRUE(configurator.includeSwitch().isEnabled());
    ASSERT_EQ(configurator.list().getSelectedRow(), 0);

    // The click goes near the left edge, 8 pixels in, not to the middle as press does for the
    // buttons.
    click(configurator.embedSwitch(), 8.0f, configurator.embedSwitch().getHeight() / 2.0f);
    EXPECT_FALSE(configurator.embedMetadata());
    EXPECT_FALSE(configurator.includeSwitch().isEnabled());
    // The include switch is only disabled. Its state and the value behind it stay on, so turning
    // embed on again can bring the earlier choice back.
    EXPECT_TRUE(configurator.includeSwitch().getToggleState());
    EXPECT_TRUE(configurator.includeSceneData());
    // Using a switch also clears the list selection, and the pass editor goes with it.
    EXPECT_EQ(configurator.list().getNumSelectedRows(), 0);
    EXPECT_EQ(configurator.shownConfigurator(), nullptr);
}

TEST_F(ExportConfiguratorTest, ApplyAndLoadRoundTripTwoConfigurationsAndBothSwitches) {
    // Storing an empty list with both switches off gives a known start, in which include is
    // disabled.
    store({}, false, false);
    RenderPassesExportConfigurator& configurator = open();
    ASSERT_FALSE(configurator.includeSwitch().isEnabled());
    press(configurator.addButton());
    configurator.shownConfigurator()->editorFor(RENDER_PASS_BEAUTY)->setText("first", true);
    press(configurator.addButton());
    // Embed has to be turned on first, since include takes no click while embed is off.
    click(configurator.embedSwitch(), 8.0f, configurator.embedSwitch().getHeight() / 2.0f);
    ASSERT_TRUE(configurator.embedMetadata());
    click(configurator.includeSwitch(), 8.0f, configurator.includeSwitch().getHeight() / 2.0f);
    ASSERT_TRUE(configurator.includeSceneData());
    panel->applySettings();

    std::vector<RenderPassesExportConfigurationRef> loaded;
    // Both start as false, so the true values expected below can only come from the load.
    bool embed = false, include = false;
    loadRenderPassesExportConfigurations(loaded, embed, include);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->passFileName(RENDER_PASS_BEAUTY), "first");
    // The second configuration was never edited, so it must come back with the plain pass name and
    // not with "first" from its neighbour.
    EXPECT_EQ(loaded[1]->passFileName(RENDER_PASS_BEAUTY), getRenderPassName(RENDER_PASS_BEAUTY));
    EXPECT_TRUE(embed);
    EXPECT_TRUE(include);
}

TEST_F(ExportConfiguratorTest, SaveWritesJsonThatReadsBackAndLoadAppendsIt) {
    RenderPassesExportConfigurator& configurator = open();
    press(configurator.addButton());
    configurator.configurations()[0]->setName("night");
    configurator.shownConfigurator()->editorFor(RENDER_PASS_BEAUTY)->setText("moon", true);
    // The chooser double gives this answer when asked, so it is set before the button is pressed.
    // It stays in force, and the load further down opens the same file.
    chooser.answer = ::FileName(path("night.json"));
    press(configurator.saveButton());
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Save render passes export configuration");
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::SAVE);

    const juce::String text = folder.getChildFile("night.json").loadFileAsString();
    // Named "x" so that a reader which ignored the name in the file would not pass.
    RenderPassesExportConfigurationRef read = new RenderPassesExportConfiguration("x");
    read->fromJson(text);
    EXPECT_EQ(read->getName(), "night");
    std::vector<std::pair<RenderPassId, std::string>> saved, back;
    configurator.configurations()[0]->getPassFileNames(saved);
    read->getPassFileNames(back);
    EXPECT_EQ(saved, back);

    press(configurator.loadButton());
    EXPECT_EQ(chooser.requests.back().title, "Load render passes export configuration");
    // Loading appends and selects the new entry. It does not replace the configuration of the same
    // name.
    ASSERT_EQ(names(), (std::vector<std::string>{"night", "night"}));
    EXPECT_EQ(configurator.configurations()[1]->passFileName(RENDER_PASS_BEAUTY), "moon");
    EXPECT_EQ(configurator.list().getSelectedRow(), 1);
}

// Makes the rename over the target fail, as a full disk or a read-only folder would.
class FailingRename : public FileFaultInjector {
public:
    // Only the rename reports an error. The 0 returned for other steps lets them go ahead, so the
    // new data is written before the failure.
    int failure(FileStep step) override { return step == FileStep::RENAME ? EACCES : 0; }
};

TEST_F(ExportConfiguratorTest, AFailedSaveShowsSaveErrorAndKeepsTheOldFile) {
    RenderPassesExportConfigurator& configurator = open();
    press(configurator.addButton());
    const juce::File target = folder.getChildFile("kept.json");
    ASSERT_TRUE(target.replaceWithText("old"));
    workspace_test::RecordingPresenter boxes;
    FailingRename fault;
    // The injector is global and points to a local object. The previous one is put back right
    // after the press, ahead of the assertions, because a failing ASSERT leaves the test at once
    // and would leave the pointer dangling.
    FileFaultInjector* previous = setFileFaultInjector(&fault);
    chooser.answer = ::FileName(target.getFullPathName().toStdString());
    press(configurator.saveButton());
    setFileFaultInjector(previous);
    ASSERT_EQ(boxes.alerts.size(), 1u);
    EXPECT_EQ(boxes.alerts[0].title, "Save error");
    EXPECT_EQ(boxes.alerts[0].text, "Could not save export configuration: '" + target.getFullPathName().toStdString() + "'");
    // The old text survives because the target is touched only by the rename, the step that
    // failed.
    EXPECT_EQ(target.loadFileAsString(), "old");
    EXPECT_EQ(configurator.list().getSelectedRow(), 0);
}

TEST_F(ExportConfiguratorTest, LoadingATruncatedFileShowsLoadErrorAndAppendsNothing) {
    RenderPassesExportConfigurator& configurator = open();
    const juce::File truncated = folder.getChildFile("cut.json");
    // The text breaks off inside a string value, after a complete name. That name must not be
    // enough to add a configuration.
    ASSERT_TRUE(truncated.replaceWithText("{\"name\": \"cut\", \"Beauty\": \"be"));
    workspace_test::RecordingPresenter boxes;
    chooser.answer = ::FileName(truncated.getFullPathName().toStdString());
    press(configurator.loadButton());
    EXPECT_TRUE(names().empty());
    ASSERT_EQ(boxes.alerts.size(), 1u);
    EXPECT_EQ(boxes.alerts[0].title, "Load error");
    EXPECT_EQ(boxes.alerts[0].text, "Could not load export configuration: '" + truncated.getFullPathName().toStdString() + "'");

    // So does one deeper than the JSON reader goes (the toolkit's parser ran out of stack on it).
    const juce::File deep = folder.getChildFile("deep.json");
    // 200000 nested arrays must end in the same load error. A reader that recurses without a limit
    // would use up the stack instead.
    ASSERT_TRUE(deep.replaceWithText(juce::String::repeatedString("[", 200000)));
    chooser.answer = ::FileName(deep.getFullPathName().toStdString());
    press(configurator.loadButton());
    EXPECT_TRUE(names().empty());
    // The presenter keeps its alerts, so the second failure brings the count to two.
    ASSERT_EQ(boxes.alerts.size(), 2u);
    EXPECT_EQ(boxes.alerts[1].text, "Could not load export configuration: '" + deep.getFullPathName().toStdString() + "'");

    // Cancelling adds nothing either.
    chooser.answer = ::FileName();
    press(configurator.loadButton());
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(boxes.alerts.size(), 2u);
}

TEST_F(ExportConfiguratorTest, ThePanelAppliesFromASettingsDialogBody) {
    // Stored before the panel is built, because the panel reads it on construction.
    store({"kept"}, true, false);
    // Declared before the dialog, which gets a pointer to it, so it is destroyed after the dialog.
    ExportPreferencesComponent content;
    SettingsComponent settings(&content, "Export", 4, "Ok", "Cancel");
    show(settings, settings.getWidth(), settings.getHeight());
    content.configurator().configurations()[0]->setName("renamed");
    // Called on the panel directly; the dialog around it is there to show that the panel also
    // works as its body.
    content.applySettings();
    std::vector<RenderPassesExportConfigurationRef> loaded;
    // Each flag starts as the opposite of what is stored, so a load that left either untouched
    // would be noticed.
    bool embed = false, include = true;
    loadRenderPassesExportConfigurations(loaded, embed, include);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->getName(), "renamed");
    EXPECT_TRUE(embed);
    EXPECT_FALSE(include);
}

}  // namespace
}  // namespace prefs_test
