// Volume resources: the validity rules, the volume loader with and without an installed OpenVDB factory,
// embedded volumes, and the import-settings dialog of new geometry.
#include <gtest/gtest.h>

#include <vector>

#include "FileTestHelpers.h"
#include "VolumeDoubles.h"
#include "SceneFixture.h"
#include "files/ObjFileMesh.h"
#include "files/VolumeFileResource.h"
#include "foundation/FileData.h"
#include "foundation/RefArrays.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/SettingsServices.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

using filetest::plainFile;

using filetest::ScopedVdbFactory;
using filetest::TestVolume;

// Checks volume resources, the volume and geometry loaders and the import dialog without a real
// OpenVDB file or a user. TestVolume takes the place of a volume and ScriptedDialog that of the
// user's answer. The dialog runner, the preference nodes and the volume factory are global
// services: their setters return the former value, and the tests that change one put it back
// through a destructor or a closing call. Results are read from the returned references, the
// settings and the captured log.
TEST(VolumeFileResourceTest, OnlyAnAllZeroTransformMakesAVolumeInvalid) {
    struct Case {
        const char* label;
        Matrix<float> transform;
        std::vector<float> leaves;
        Vec3<int> resolution;
        bool valid;
        // Texts that must appear in the log; their number must also equal the number of logged
        // lines, so an empty list demands silence.
        std::vector<const char*> lines;
    };
    const Matrix<float> zero{};
    const Matrix<float> identity = Matrix<float>::identity();
    const std::vector<Case> cases = {
        {"zero transform", zero, {1.0f}, {1, 1, 1}, false,
         {"a valid volume must have at least a valid identity matrix transform"}},
        {"complete", identity, {1.0f}, {1, 1, 1}, true, {}},
        // Their warnings go to the warning channel, which the log does not keep.
        {"no voxels and zero resolution only warn", identity, {}, {4, 0, 4}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestVolume volume(PackagedFileName(), "");
        AttributeSet& a = *volume.settings();
        a.attribute(A_TRANSFORM).setMatrix(c.transform);
        // An empty vector gives an array of length zero, not a missing array.
        a.attribute(A_VOLUME_LEAVES).setFloatArray(makeRef<ConstRefArray<float>>(c.leaves.data(), c.leaves.size()));
        a.attribute(A_VOLUME_RESOLUTION).setInt3(c.resolution);
        // Starts after the attributes are set, so only lines from isValid are counted.
        LogCapture log;
        EXPECT_EQ(volume.isValid(), c.valid);
        for (const char* line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_EQ(log.lines().size(), c.lines.size()) << ::testing::PrintToString(log.lines());
    }
}

TEST(VolumeFileLoaderTest, WithoutTheVolumeImportAVdbFileGivesOneErrorLine) {
    TempDir dir;
    // The file exists, so the failure below is due to the absent volume import and not to a
    // missing file.
    writeFileBytes(dir / "cloud.vdb", "x");
    LogCapture log;
    EXPECT_FALSE(loadVolumeFile(plainFile(dir / "cloud.vdb"), "", nullptr, true));
    EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    // An embedded volume comes from the same factory, so without one the result is an empty
    // reference.
    EXPECT_FALSE(createEmbeddedVolumeFile());
    log.clear();
    // This file was never written: the extension alone is enough for the refusal.
    EXPECT_FALSE(loadVolumeFile(plainFile(dir / "cloud.raw"), "", nullptr, true));
    EXPECT_TRUE(log.contains("Unsupported volume file format '.raw'.")) << ::testing::PrintToString(log.lines());
}

TEST(VolumeFileLoaderTest, TheInstalledFactoryMakesTheVolumesAndOtherKindsAreNotReused) {
    // Installs the factory for the whole test and restores the former one when it leaves scope,
    // also after a failed assertion.
    const ScopedVdbFactory factory;
    TempDir dir;
    // The upper-case extension must still select the volume factory. No such file exists, which is
    // fine because the load of TestVolume reads none.
    const PackagedFileName name = plainFile(dir / "Cloud.VDB");
    const FileDataRef<FileVolume> volume = loadVolumeFile(name, "", nullptr, true);
    ASSERT_TRUE(volume);
    EXPECT_NE(dynamic_cast<TestVolume*>(volume.get()), nullptr);
    // While the first reference is held, the same name and kind give the same object instead of a
    // second load.
    EXPECT_EQ(loadVolumeFile(name, "", nullptr, true).get(), volume.get());

    // A volume registered under the key is not a mesh: the geometry loader does not hand it out.
    LogCapture log;
    EXPECT_FALSE(loadGeometryFile(name, "", nullptr, true));
    EXPECT_TRUE(log.contains("Unsupported geometry file format '.vdb'."));

    const FileDataRef<FileVolume> embedded = createEmbeddedVolumeFile();
    ASSERT_TRUE(embedded);
    EXPECT_TRUE(embedded->name().file.isEmpty());
    // An embedded volume has no file name to be looked up by, so it must not enter the registry of
    // loaded files.
    EXPECT_FALSE(FileData::isRegistered(embedded->name(), ""));
}

// Answers every dialog with its scripted result after recording its title and editing the scale unit.
class ScriptedDialog : public SettingsDialogRunner {
public:
    // The result of the next dialog. The initial 0 counts as cancel; kOk accepts the settings.
    int answer = 0;
    std::vector<std::string> titles;
    std::vector<ImportSettingsContext> contexts;
    int showSettingsDialog(const std::string& title, AttributeSet& values, bool, bool,
                           const ImportSettingsContext& context) override {
        titles.push_back(title);
        contexts.push_back(context);
        // The edit happens even when the answer is cancel, so a test can see whether a cancelled
        // change leaks into the caller's settings.
        values.attribute(A_GEOIMP_SCALE_UNIT).setInt(2);
        return answer;
    }
};

class ImportDialogTest : public ::testing::Test {
protected:
    ScriptedDialog dialog;
    SettingsDialogRunner* runnerBefore = SettingsServices::setDialogRunner(&dialog);
    TempDir dir;
    // Runs before the members are destroyed, so the global runner never points at a dead dialog.
    ~ImportDialogTest() override { SettingsServices::setDialogRunner(runnerBefore); }
};

TEST_F(ImportDialogTest, OkTakesTheEditedSettingsAndCancelLoadsNothing) {
    writeFileBytes(dir / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ObjFileMesh mesh(plainFile(dir / "tri.obj"), "");
    AttributeSet target(*mesh.settings());
    EXPECT_FALSE(mesh.showImportSettings(&target));
    // The dialog has written 2 into the values it was given, but after a cancel the target must
    // still equal the mesh's own settings.
    EXPECT_EQ(target.attribute(A_GEOIMP_SCALE_UNIT).getInt(), mesh.settings()->attribute(A_GEOIMP_SCALE_UNIT).getInt());
    dialog.answer = SettingsDialogRunner::kOk;
    EXPECT_TRUE(mesh.showImportSettings(&target));
    EXPECT_EQ(target.attribute(A_GEOIMP_SCALE_UNIT).getInt(), 2);
    ASSERT_EQ(dialog.titles.size(), 2u);
    EXPECT_EQ(dialog.titles[0], "Import settings for tri.obj");
    EXPECT_EQ(dialog.contexts[0].file, mesh.name());
    EXPECT_FALSE(dialog.contexts[0].smoothGroupsOnly);
    // A mesh that already names its materials asks only for the smoothing groups.
    const char* names[] = {"red"};
    // The dialog changes its scope once the material name array is filled; the context of the
    // latest call shows it.
    mesh.settings()->attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
    EXPECT_TRUE(mesh.showImportSettings(&target));
    EXPECT_TRUE(dialog.contexts.back().smoothGroupsOnly);
}

// Imports without a node take the import preferences and, when the local preferences ask for it, the dialog.
class NewGeometryImportTest : public nodetypes_test::SceneTest {
protected:
    ScriptedDialog dialog;
    SettingsDialogRunner* runnerBefore = SettingsServices::setDialogRunner(&dialog);
    Node* local = add(NT_LOCAL_APP_PREFS);
    Node* objPreferences = add(NT_IMPORT_OBJ_PREFS);
    Node* vdbPreferences = add(NT_IMPORT_VDB_PREFS);
    // Each setter needs its node, so the nodes are declared above these members. The old values
    // are kept for the destructor.
    Node* localBefore = AppServices::setLocalPreferences(local);
    Node* objBefore = AppServices::setObjImportPreferences(objPreferences);
    Node* vdbBefore = AppServices::setVdbImportPreferences(vdbPreferences);
    TempDir dir;

    void SetUp() override {
        // The preferences hold 3 and the dialog writes 2, so the final scale unit tells which of
        // the two supplied it.
        objPreferences->attributes().attribute(A_GEOIMP_SCALE_UNIT).setInt(3);
        vdbPreferences->attributes().attribute(A_GEOIMP_SCALE_UNIT).setInt(3);
        writeFileBytes(dir / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    }
    // Restores the services in its body, before the dialog member and the base class with the
    // scene are destroyed.
    ~NewGeometryImportTest() override {
        AppServices::setLocalPreferences(localBefore);
        AppServices::setObjImportPreferences(objBefore);
        AppServices::setVdbImportPreferences(vdbBefore);
        SettingsServices::setDialogRunner(runnerBefore);
    }
    void askForTheDialog(bool ask) { local->attributes().attribute(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY).setBool(ask); }
};

TEST_F(NewGeometryImportTest, ThePreferencesServeAsTheyAreWhenNoDialogIsAskedFor) {
    askForTheDialog(false);
    const FileDataRef<FileMesh> mesh = loadGeometryFile(plainFile(dir / "tri.obj"), "", nullptr, false);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->settings()->attribute(A_GEOIMP_SCALE_UNIT).getInt(), 3);
    // No recorded title means that the runner was never called.
    EXPECT_TRUE(dialog.titles.empty());
}

TEST_F(NewGeometryImportTest, TheDialogEditsTheSettingsOrCancelsTheImport) {
    askForTheDialog(true);
    // The scripted answer is still 0 here, so the import is cancelled and must leave nothing
    // registered, or the next load could return the cancelled mesh.
    EXPECT_FALSE(loadGeometryFile(plainFile(dir / "tri.obj"), "", nullptr, false));
    EXPECT_FALSE(FileData::isRegistered(plainFile(dir / "tri.obj"), ""));
    dialog.answer = SettingsDialogRunner::kOk;
    const FileDataRef<FileMesh> mesh = loadGeometryFile(plainFile(dir / "tri.obj"), "", nullptr, false);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->settings()->attribute(A_GEOIMP_SCALE_UNIT).getInt(), 2);

    // Volumes ask the same local preference.
    const ScopedVdbFactory factory;
    // Back to cancel, since the mesh import above left the answer at OK.
    dialog.answer = 0;
    EXPECT_FALSE(loadVolumeFile(plainFile(dir / "cloud.vdb"), "", nullptr, false));
    dialog.answer = SettingsDialogRunner::kOk;
    const FileDataRef<FileVolume> volume = loadVolumeFile(plainFile(dir / "cloud.vdb"), "", nullptr, false);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->settings()->attribute(A_GEOIMP_SCALE_UNIT).getInt(), 2);
    EXPECT_EQ(dialog.titles.back(), "Import settings for cloud.vdb");
}

TEST(ImportDialogHeadlessTest, WithoutADialogRunnerTheDialogAnswersCancel) {
    // With no runner there is nobody to ask, and the result must be the same as for cancel: the
    // caller gets false.
    SettingsDialogRunner* before = SettingsServices::setDialogRunner(nullptr);
    TestVolume volume(PackagedFileName(), "");
    AttributeSet target(*volume.settings());
    EXPECT_FALSE(volume.showImportSettings(&target));
    SettingsServices::setDialogRunner(before);
}

}  // namespace
