// The shared Alembic file archive: one registered resource per packaged file name, its open archive shared,
// a failed open retried, and the resource's fixed answers (always valid, loads nothing, never saves).
#include <sstream>
#include <thread>

#include "ImportTestSupport.h"
#include "importers/alembic/AlembicFileArchive.h"
#include "importers/alembic/AlembicSceneArchive.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace importtest;
using Veltra::AlembicFileArchive;

TEST(AlembicFileArchiveSharing, OneNameGivesOneResourceAndOneOpenArchive) {
    testsupport::TempDir dir;
    const auto packagePath = dir / "scene.tarq";
    writePackage(packagePath, "assets/cube.abc", abctest::readBytes(abctest::fixturePath("cube_static.abc")));
    // The first name is the file's path inside the package, the second is the package on disk;
    // together they identify the resource.
    const PackagedFileName name(FileName("assets/cube.abc"), FileName(packagePath.string()));

    const auto first = AlembicFileArchive::findOrCreate(name);
    const auto second = AlembicFileArchive::findOrCreate(name);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->kind(), "");
    // The empty text is the resource's kind, which is part of the lookup along with the name.
    EXPECT_TRUE(FileData::isRegistered(name, ""));
    ASSERT_TRUE(first->openArchive());
    // Opening again through the second reference succeeds and keeps the archive that is already
    // open, as the pointer comparison below shows.
    ASSERT_TRUE(second->openArchive());
    EXPECT_EQ(first->archive().get(), second->archive().get());
    EXPECT_TRUE(first->archive()->isOpen());
}

TEST(AlembicFileArchiveSharing, ConcurrentCallsForOneNameGetOneResource) {
    const PackagedFileName name = fixtureName("camera.abc");
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<FileDataRef<AlembicFileArchive>> found(8);
    std::vector<std::thread> threads;
    for (auto& slot : found) threads.emplace_back([&slot, &name] { slot = AlembicFileArchive::findOrCreate(name); });
    // All threads must have ended before the slots are read. The slots hold their references until
    // then, so the resource can't be released and created again between two calls.
    for (auto& thread : threads) thread.join();
    for (const auto& archive : found) EXPECT_EQ(archive.get(), found[0].get());
}

TEST(AlembicFileArchiveSharing, AMissingPackageLeavesItRegisteredButClosedUntilThePackageExists) {
    testsupport::TempDir dir;
    const auto packagePath = dir / "later.tarq";
    const PackagedFileName name(FileName("assets/cube.abc"), FileName(packagePath.string()));
    // Creating the resource doesn't need the package to exist; only opening does.
    const auto fileArchive = AlembicFileArchive::findOrCreate(name);
    {
        testsupport::LogCapture log;
        // A failed open reports through its return value alone and logs nothing.
        EXPECT_FALSE(fileArchive->openArchive());
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_FALSE(fileArchive->archive());
    EXPECT_TRUE(FileData::isRegistered(name, ""));
    std::ostringstream copy;
    EXPECT_FALSE(fileArchive->writeCopy(copy));

    writePackage(packagePath, "assets/cube.abc", abctest::readBytes(abctest::fixturePath("cube_static.abc")));
    // The same resource tries again and succeeds, so an earlier failure is not remembered.
    EXPECT_TRUE(fileArchive->openArchive());
    EXPECT_TRUE(fileArchive->archive()->isOpen());
}

TEST(AlembicFileArchiveSharing, TheResourceIsAlwaysValidLoadsNothingAndNeverSaves) {
    // Unlike findOrCreate, create leaves the resource out of the registry.
    const auto fileArchive = AlembicFileArchive::create(fixtureName("cube_static.abc"));
    EXPECT_FALSE(FileData::isRegistered(fixtureName("cube_static.abc"), ""));
    EXPECT_TRUE(fileArchive->isValid());
    EXPECT_FALSE(fileArchive->reportsProgress());
    EXPECT_EQ(fileArchive->settings(), nullptr);
    // Loading accepts null arguments and doesn't open the archive, which takes an explicit
    // openArchive call.
    fileArchive->load(nullptr, nullptr);
    EXPECT_FALSE(fileArchive->archive());
    // Not open yet: a temporary archive answers.
    EXPECT_TRUE(fileArchive->isStreamed());
    // The archive used for the answer above is not kept, so asking has no lasting effect on the
    // resource.
    EXPECT_FALSE(fileArchive->archive());
    std::ostringstream out;
    // The capture starts just before save, so the expected line can only come from that call.
    testsupport::LogCapture log;
    EXPECT_FALSE(fileArchive->save(out, nullptr, nullptr));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"We don't create geometry archives with only attributes and can't save them"});
    EXPECT_TRUE(out.str().empty());
}

TEST(AlembicFileArchiveSharing, ReleasingTheLastReferenceClosesTheArchiveItsHoldersKeep) {
    const PackagedFileName name = fixtureName("mesh_animated.abc");
    // Both are declared outside the block so that they outlive the only reference to the resource.
    RefPtr<Veltra::AlembicArchive> held;
    Veltra::abc::IObject object;
    {
        auto fileArchive = AlembicFileArchive::findOrCreate(name);
        ASSERT_TRUE(fileArchive->openArchive());
        held = fileArchive->archive();
        object = held->top().getChild(0);
        ASSERT_TRUE(object.valid());
        // The file is locked for as long as the resource keeps its archive open.
        EXPECT_FALSE(isFileUnlocked(name.file));
    }
    EXPECT_FALSE(FileData::isRegistered(name, ""));
    // Holding the archive object doesn't keep it open: it is closed along with the resource, and
    // from then on its top object is invalid.
    EXPECT_FALSE(held->isOpen());
    EXPECT_FALSE(held->top().valid());
    EXPECT_TRUE(isFileUnlocked(name.file));
    // Objects taken before still read their samples.
    EXPECT_GT(abctest::readAllSamples(*object.getArchive().getReader()), 0u);
}

// The scene archive seam: the graph's archive holds the registered file archive once it opened.
TEST(AlembicFileArchiveSharing, TheSceneArchiveSeamHoldsTheOpenedFileArchive) {
    // The test uses only openArchive, so importScene is a stub.
    struct Importer : Veltra::AlembicSceneArchiveImporter {
        bool importScene(Veltra::SceneArchive&, const std::string&, Veltra::NodeGraph&) override { return false; }
    } importer;
    const PackagedFileName name = fixtureName("points.abc");
    const std::shared_ptr<Veltra::SceneArchive> archive = importer.openArchive(name);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->isOpen());
    EXPECT_EQ(archive->fileName(), name);
    // The cast is unchecked and relies on this importer's openArchive returning an
    // AlembicSceneArchive.
    const auto& fileArchive = static_cast<Veltra::AlembicSceneArchive&>(*archive).fileArchive();
    // Looking up the name again gives the same object, so the scene archive holds the shared
    // resource and not a private copy.
    EXPECT_EQ(fileArchive.get(), AlembicFileArchive::findOrCreate(name).get());

    EXPECT_EQ(importer.openArchive(plainName("/nonexistent/folder/none.abc")), nullptr);
    // After the failed open nothing refers to the resource any more, so its name is not left in
    // the registry.
    EXPECT_FALSE(FileData::isRegistered(plainName("/nonexistent/folder/none.abc"), ""));
}

}  // namespace
