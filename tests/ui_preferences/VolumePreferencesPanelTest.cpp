// The volume import settings panel: the grids of files the test writes through OpenVDB (plain, inside a
// package, damaged or of another format), the editable-or-selecting grid fields, the velocity modes and the
// order of apply.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openvdb/openvdb.h>

#include "PanelFixture.h"
#include "geometry/voxel/VdbGridInstances.h"
#include "nodes/Attribute.h"
#include "package/TarqPackage.h"
#include "preferences/VdbGridNames.h"
#include "preferences/VolumePreferencesPanel.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "widgets/NumericBox.h"

namespace prefstest {
namespace {

// A file of the given grids, each with one active voxel, in this order.
void writeVdb(const std::filesystem::path& path, const std::vector<openvdb::GridBase::Ptr>& grids) {
    // Calling this more than once is harmless in OpenVDB, so each write can do it and no test
    // depends on another having run first.
    openvdb::initialize();
    // The copy shares the grids and keeps their order, on which the file-order expectations rest.
    openvdb::GridPtrVec list(grids.begin(), grids.end());
    openvdb::io::File file(path.string());
    file.write(list);
    file.close();
}

// GridT cannot be deduced from the arguments, so a call names the grid type and the plain value
// converts to its ValueType. Setting that value at one coordinate is what makes the single voxel
// active.
template <typename GridT>
openvdb::GridBase::Ptr grid(const std::string& name, typename GridT::ValueType value) {
    typename GridT::Ptr made = GridT::create();
    made->setName(name);
    made->tree().setValue(openvdb::Coord(1, 2, 3), value);
    return made;
}

// The integer grid and the vector grid stand between the two float grids. A scalar list that keeps
// file order and skips other types is therefore density, temperature, and "index" belongs in
// neither list.
std::vector<openvdb::GridBase::Ptr> smokeGrids() {
    return {grid<openvdb::FloatGrid>("density", 1.0f), grid<openvdb::Int32Grid>("index", 4),
            grid<openvdb::Vec3SGrid>("v", openvdb::Vec3s(1, 0, 0)), grid<openvdb::FloatGrid>("temperature", 2.0f)};
}

// Binary mode and the stream buffer iterator keep every byte, whitespace included, so the result
// can go into a package or be cut at an exact length.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The second name is the package; leaving it empty makes the path a file on disk.
PackagedFileName plain(const std::filesystem::path& path) { return PackagedFileName(FileName(path.string()), {}); }

std::vector<std::string> itemTexts(const juce::ComboBox& box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box.getNumItems(); ++i) texts.push_back(box.getItemText(i).toStdString());
    return texts;
}

// The tests edit the attribute set of a real node through a reference, open a panel on it and
// apply into a separate set made from the same infoSet. What a test finds in that second set is
// then either a default or something applyTo wrote.
class VolumePanel : public PanelTest {
protected:
    // Has to stay above "stored": members are initialised in declaration order, and the reference
    // is taken through this pointer.
    Node* vdb = add(NT_IMPORT_VDB_PREFS);
    AttributeSet& stored = vdb->attributes();
    testsupport::TempDir dir;

    // The node types store no velocity grid name by default: the tests name the usual one.
    void SetUp() override {
        PanelTest::SetUp();
        stored.attribute(A_VOLUME_VELOCITY_ID).setString("v");
    }

    std::string text(const juce::ComboBox& box) { return box.getText().toStdString(); }
    // All seven name fields are either free text or a selection together. Whether a field is
    // enabled is a separate matter that follows the velocity mode.
    void expectFields(VolumePreferencesPanel& panel, bool editable) {
        for (juce::ComboBox* field : {&panel.absorptionField(), &panel.scatteringField(), &panel.emissionField(),
                                      &panel.vectorField(), &panel.xField(), &panel.yField(), &panel.zField()})
            EXPECT_EQ(field->isTextEditable(), editable);
    }
};

TEST_F(VolumePanel, TheFloatAndVectorGridsOfTheFileAreOfferedInFileOrder) {
    writeVdb(dir / "smoke.vdb", smokeGrids());
    // The panel reads the file and sets its own size while it is constructed, so the file has to
    // be written before this line and show() can ask the panel for its size.
    VolumePreferencesPanel panel(plain(dir / "smoke.vdb"), stored);
    show(panel, panel.getWidth(), panel.getHeight());
    screenshot("file");
    EXPECT_EQ(itemTexts(panel.absorptionField()), (std::vector<std::string>{"density", "temperature"}));
    // The component fields choose among scalar grids, so they offer the same list as absorption.
    EXPECT_EQ(itemTexts(panel.xField()), itemTexts(panel.absorptionField()));
    EXPECT_EQ(itemTexts(panel.vectorField()), (std::vector<std::string>{"v"}));
    expectFields(panel, false);
    // The test stores none of these three scalar names; they are the defaults of the node type,
    // and each is selected because the file has a grid of that name.
    EXPECT_EQ(text(panel.absorptionField()), "density");
    EXPECT_EQ(text(panel.scatteringField()), "density");
    EXPECT_EQ(text(panel.emissionField()), "temperature");
    EXPECT_EQ(text(panel.vectorField()), "v");
    // Id 0 is how a ComboBox says that nothing is selected: no component name is stored.
    EXPECT_EQ(panel.xField().getSelectedId(), 0);

    // The same file inside a package.
    {
        // The block ends the package's use before the listing below opens the same file for
        // reading.
        RefPtr<TarqPackage> package = TarqPackage::open(FileName((dir / "scene.tarq").string()), Package::WRITE, false);
        ASSERT_TRUE(package);
        const std::string bytes = readAll(dir / "smoke.vdb");
        ASSERT_TRUE(package->writeFile(FileName("volumes/smoke.vdb"), bytes.data(), bytes.size()));
        ASSERT_TRUE(package->close());
    }
    // The first name is the entry inside the package, the second the package file itself.
    const VdbGridNames packaged =
        listVdbGridNames(PackagedFileName(FileName("volumes/smoke.vdb"), FileName((dir / "scene.tarq").string())));
    EXPECT_EQ(packaged.scalar, (std::vector<std::string>{"density", "temperature"}));
    EXPECT_EQ(packaged.vector, (std::vector<std::string>{"v"}));
    // An entry that the package does not hold gives empty lists instead of an exception.
    const VdbGridNames missingEntry =
        listVdbGridNames(PackagedFileName(FileName("volumes/none.vdb"), FileName((dir / "scene.tarq").string())));
    EXPECT_TRUE(missingEntry.scalar.empty());
}

TEST_F(VolumePanel, AStoredNameNotInTheFileShowsNothingAndAppliesEmpty) {
    writeVdb(dir / "smoke.vdb", smokeGrids());
    // "heat" is in no grid of the file, and "Density" differs from the grid "density" in its first
    // letter only.
    stored.attribute(A_VOLUME_EMISSION_ID).setString("heat");
    stored.attribute(A_VOLUME_ABSORPTION_ID).setString("Density");
    VolumePreferencesPanel panel(plain(dir / "smoke.vdb"), stored);
    EXPECT_EQ(text(panel.emissionField()), "");
    EXPECT_EQ(text(panel.absorptionField()), "") << "names match case-sensitively";
    EXPECT_FALSE(panel.emissionField().isTextEditable());
    // A new set starts with the type's defaults, "density" and "temperature" among them. Finding
    // empty strings in it shows that applyTo wrote them over the defaults and did not just skip
    // the fields.
    AttributeSet fresh(stored.infoSet());
    panel.applyTo(fresh);
    EXPECT_STREQ(fresh.attribute(A_VOLUME_EMISSION_ID).getString(), "");
    EXPECT_STREQ(fresh.attribute(A_VOLUME_ABSORPTION_ID).getString(), "");
    EXPECT_STREQ(fresh.attribute(A_VOLUME_SCATTER_ID).getString(), "density");
}

// Files that offer no float grid: the fields take the stored names as free text, and nothing is thrown.
TEST_F(VolumePanel, FilesWithoutFloatGridsGiveEditableFields) {
    // The vector grid "v" could be offered, yet the vector field is expected to be editable as
    // well: the lack of float grids decides for all seven fields.
    writeVdb(dir / "vectors.vdb", {grid<openvdb::Vec3SGrid>("v", openvdb::Vec3s(0, 1, 0))});
    writeVdb(dir / "smoke.vdb", smokeGrids());
    const std::string whole = readAll(dir / "smoke.vdb");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a panel reads it.
    std::ofstream(dir / "cut.vdb", std::ios::binary).write(whole.data(), 100);
    std::ofstream(dir / "notes.vdb") << "these are not voxels\n";
    std::filesystem::create_directory(dir / "folder.vdb");
    stored.attribute(A_VOLUME_EMISSION_ID).setString("flame");
    // "logged" parts the cases: a path with no file behind it stays silent, while a file that
    // exists but cannot be read as OpenVDB gives one log line with its path.
    const struct {
        const char* what;
        std::filesystem::path file;
        bool logged;
    } cases[] = {{"only vector grids", dir / "vectors.vdb", false},
                 {"missing", dir / "none.vdb", false},
                 {"a folder", dir / "folder.vdb", false},
                 {"cut after 100 bytes", dir / "cut.vdb", true},
                 {"a text file", dir / "notes.vdb", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made before the panel, because the file is read in the panel's constructor, and anew for
        // each case, so that the count below covers one file only.
        testsupport::LogCapture log;
        VolumePreferencesPanel panel(plain(c.file), stored);
        expectFields(panel, true);
        EXPECT_EQ(text(panel.absorptionField()), "density");
        EXPECT_EQ(text(panel.emissionField()), "flame");
        EXPECT_EQ(text(panel.vectorField()), "v");
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u);
        // A failed EXPECT does not end the test, so the check for an empty list keeps lines[0] in
        // range.
        if (c.logged && !lines.empty()) {
            EXPECT_NE(lines[0].find(c.file.string()), std::string::npos) << lines[0];
        }
    }
}

TEST_F(VolumePanel, WithoutAFileTheDefaultsAreFreeTextInVectorMode) {
    AttributeSet defaults(stored.infoSet());
    // The type stores no velocity grid name: one of the set's own, so that the field shows it came from there.
    defaults.attribute(A_VOLUME_VELOCITY_ID).setString("vel");
    // The empty braces give a file name without a path, the state in which there is nothing to
    // select from.
    VolumePreferencesPanel panel({}, defaults);
    show(panel, panel.getWidth(), panel.getHeight());
    screenshot("no-file");
    expectFields(panel, true);
    EXPECT_EQ(text(panel.absorptionField()), "density");
    EXPECT_EQ(text(panel.scatteringField()), "density");
    EXPECT_EQ(text(panel.emissionField()), "temperature");
    EXPECT_EQ(text(panel.vectorField()), "vel");
    // In vector mode the component fields are disabled but still laid out, each 100 wide.
    for (juce::ComboBox* field : {&panel.xField(), &panel.yField(), &panel.zField()}) {
        EXPECT_EQ(text(*field), "");
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(field->getWidth(), 100);
    }
    EXPECT_EQ(panel.velocityMode(), VolumePreferencesPanel::kVectorGridMode);
    EXPECT_TRUE(panel.vectorField().isEnabled());
    EXPECT_TRUE(panel.vectorGridToggle().getToggleState());
    // The default unit has id 4 among 14 entries.
    EXPECT_EQ(panel.unitBox().getSelectedId(), 4);
    EXPECT_EQ(panel.unitBox().getText(), "meters");
    EXPECT_EQ(panel.unitBox().getNumItems(), 14);
}

TEST_F(VolumePanel, StoredComponentsOpenInComponentModeAndTheVectorToggleClearsThem) {
    // SetUp has stored the vector name "v" too, so this also shows which one wins: with component
    // names stored, the panel opens in component mode.
    stored.attribute(A_VOLUME_VELOCITY_ID_X).setString("vx");
    stored.attribute(A_VOLUME_VELOCITY_ID_Y).setString("vy");
    stored.attribute(A_VOLUME_VELOCITY_ID_Z).setString("vz");
    VolumePreferencesPanel panel({}, stored);
    show(panel, panel.getWidth(), panel.getHeight());
    EXPECT_EQ(panel.velocityMode(), VolumePreferencesPanel::kComponentMode);
    EXPECT_TRUE(panel.componentGridsToggle().getToggleState());
    EXPECT_FALSE(panel.vectorGridToggle().getToggleState());
    EXPECT_FALSE(panel.vectorField().isEnabled());
    for (juce::ComboBox* field : {&panel.xField(), &panel.yField(), &panel.zField()}) EXPECT_TRUE(field->isEnabled());
    screenshot("components");

    // Applying writes the names of the active mode and empties those of the other: the components
    // come through, and the vector name is written as "" although "v" is stored.
    AttributeSet unchanged(stored.infoSet());
    panel.applyTo(unchanged);
    EXPECT_STREQ(unchanged.attribute(A_VOLUME_VELOCITY_ID_X).getString(), "vx");
    EXPECT_STREQ(unchanged.attribute(A_VOLUME_VELOCITY_ID_Y).getString(), "vy");
    EXPECT_STREQ(unchanged.attribute(A_VOLUME_VELOCITY_ID_Z).getString(), "vz");
    EXPECT_STREQ(unchanged.attribute(A_VOLUME_VELOCITY_ID).getString(), "");

    // The click changes only which fields are enabled. The vector field kept its "v" while it was
    // disabled, which is why the second apply can write it.
    clickToggle(panel.vectorGridToggle());
    EXPECT_EQ(panel.velocityMode(), VolumePreferencesPanel::kVectorGridMode);
    EXPECT_FALSE(panel.componentGridsToggle().getToggleState()) << "the radio group keeps one ticked";
    EXPECT_TRUE(panel.vectorField().isEnabled());
    EXPECT_FALSE(panel.xField().isEnabled());
    // A second new set, so that the component names written by the first apply cannot be mistaken
    // for results of this one.
    AttributeSet switched(stored.infoSet());
    panel.applyTo(switched);
    EXPECT_STREQ(switched.attribute(A_VOLUME_VELOCITY_ID_X).getString(), "");
    EXPECT_STREQ(switched.attribute(A_VOLUME_VELOCITY_ID_Y).getString(), "");
    EXPECT_STREQ(switched.attribute(A_VOLUME_VELOCITY_ID_Z).getString(), "");
    EXPECT_STREQ(switched.attribute(A_VOLUME_VELOCITY_ID).getString(), "v");
}

TEST_F(VolumePanel, EditsByHandAreWrittenAndAnUnknownUnitAsZero) {
    // The unit box has 14 entries, and 15 matches none of their ids. The box then selects nothing,
    // id 0, and that 0 is what apply writes.
    stored.attribute(A_GEOIMP_SCALE_UNIT).setInt(15);
    // Storing the unit marks the set as dirty. Evaluating the node clears the mark, without which
    // the check before apply could not tell whether the panel wrote anything.
    vdb->evaluate(false, false);
    VolumePreferencesPanel panel({}, stored);
    show(panel, panel.getWidth(), panel.getHeight());
    EXPECT_EQ(panel.unitBox().getSelectedId(), 0);
    typeValue(panel.isoValueBox(), "0.5");
    typeValue(panel.emissionScaleBox(), "3");
    clickToggle(panel.motionBlurToggle());
    // The editor opens over the field's current text and needs the short wait before it takes
    // keys. Ctrl+A selects the old text so that "fire" replaces it, and Return commits the edit.
    panel.emissionField().showEditor();
    runLoopFor(50);
    key(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
    for (const char c : std::string("fire")) key(juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(stored.dirty()) << "nothing is written before apply";

    AttributeSet fresh(stored.infoSet());
    panel.applyTo(fresh);
    EXPECT_EQ(fresh.attribute(A_GEOIMP_SCALE_UNIT).getInt(), 0);
    EXPECT_FLOAT_EQ(fresh.attribute(A_VOLUME_ISOVALUE).getFloat(), 0.5f);
    EXPECT_FLOAT_EQ(fresh.attribute(A_VOLUME_EMISSION_SCALE).getFloat(), 3.0f);
    // Motion blur is on by default, so one click turns it off.
    EXPECT_FALSE(fresh.attribute(A_VOLUME_MOTION_BLUR_ENABLED).getBool());
    EXPECT_STREQ(fresh.attribute(A_VOLUME_EMISSION_ID).getString(), "fire");
    EXPECT_TRUE(fresh.dirty());
}

}  // namespace
}  // namespace prefstest
