// Packaged scenes: round trips of written packages, the cache, unique asset names, copies with entries left
// out, entries copied from other packages, unpacking (and refusing names that leave the folder), memory and
// callback packages, older XML scenes with embedded images, and writes that fail part-way.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <sched.h>
#include <sstream>
#include <string>

#include "TarqTestSupport.h"
#include "foundation/FileData.h"
#include "foundation/Package.h"
#include "package/LegacySceneReader.h"
#include "package/TarqPackage.h"
#include "package/base/mStream.h"
#include "testsupport/FileFaults.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

using Entries = std::map<std::string, std::string>;

using tarqtest::patternText;
using tarqtest::readAll;

// A project, a thumbnail and an asset that spans several reader blocks, with zero bytes in it.
Entries sampleEntries() {
    std::string texture = patternText(200000, 3);
    // A zero byte this early would cut the entry to 10 bytes wherever it was handled as a C
    // string.
    texture[10] = '\0';
    return {{"project.vls", "<scene version=\"3040000\"/>\n"},
            {"thumbnail.jpg", patternText(5000, 1)},
            {"assets/tex.png", texture}};
}

// Writes a whole package and returns whether it was committed. On a failed entry it returns early
// without closing, and the failure tests below rely on the old file then staying as it was.
bool writePackage(const fs::path& file, const Entries& entries) {
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::WRITE, false);
    if (!package) return false;
    for (const auto& [name, bytes] : entries)
        if (!package->writeFile(FileName(name), bytes.data(), bytes.size())) return false;
    return package->close();
}

// Passes the length along, so zero bytes inside the block survive.
std::string blockText(const juce::MemoryBlock& block) {
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// A container file written directly, for names and shapes the package itself never writes.
void writeRawContainer(const fs::path& file, const Entries& entries, bool withProperties = true) {
    // Names and values alternate, and a pair of null pointers ends the list.
    const char* properties[] = {"veltra_version", "3040000", nullptr, nullptr};
    const tarqtest::Bytes bytes =
        tarqtest::buildPackage(13, withProperties ? properties : nullptr, [&](mTarqWriter& w) {
            // The segment has to exist before entries are added to it.
            w.addSegment("file", 1);
            for (const auto& [name, data] : entries) tarqtest::writeEntry(w, name.c_str(), tarqtest::toBytes(data));
        });
    writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
}

// Builds one embedded image. JUCE's own Base64 form is used, which puts the decoded size and a dot
// before the characters; a test further down writes impossible sizes there.
std::string legacyImage(const char* element, const std::string& name, const std::string& bytes) {
    juce::MemoryBlock block(bytes.data(), bytes.size());
    return std::string("<") + element + "><name>" + name + "</name><data>" +
           block.toBase64Encoding().toStdString() + "</data></" + element + ">";
}

std::string legacyScene(const std::string& images, const char* root = "VLS_1_0_31_Scene") {
    return std::string("<?xml version=\"1.0\"?><") + root + "><embeddedimages>" + images + "</embeddedimages><node/></" +
           root + ">";
}

}  // namespace

// ---- round trips ----

TEST(PackageTest, WrittenEntriesReadBackAsBytesTextAndStreams) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));

    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::READ, true);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->sceneVersion(), 3040000);
    EXPECT_TRUE(package->hasProjectFile());
    EXPECT_TRUE(package->hasThumbnail());
    EXPECT_FALSE(package->contains(FileName("assets/other.png")));
    // Each entry is read in every way the package offers. The texture with its zero byte goes
    // through the text form too, so that form must keep binary bytes.
    for (const auto& [name, bytes] : entries) {
        SCOPED_TRACE(name);
        const FileName entry(name);
        EXPECT_EQ(package->fileSize(entry), bytes.size());

        juce::MemoryBlock block;
        ASSERT_TRUE(package->readFile(entry, block));
        EXPECT_EQ(blockText(block), bytes);
        std::string text;
        ASSERT_TRUE(package->readTextFile(entry, text));
        EXPECT_EQ(text, bytes);

        std::unique_ptr<std::istream> stream = package->openStream(entry);
        ASSERT_TRUE(stream);
        EXPECT_EQ(readAll(*stream), bytes);
        // The full read ran into the end, so the state is cleared before each new seek.
        stream->clear();
        const std::streamoff middle = static_cast<std::streamoff>(bytes.size() / 2);
        stream->seekg(middle);
        // From the middle of the 200,000-byte texture this must return the last 100,000 bytes.
        EXPECT_EQ(readAll(*stream), bytes.substr(static_cast<size_t>(middle)));
        stream->clear();
        stream->seekg(-3, std::ios_base::end);
        EXPECT_EQ(readAll(*stream), bytes.substr(bytes.size() - 3));
        stream->clear();
        stream->seekg(1, std::ios_base::beg);
        stream->seekg(4, std::ios_base::cur);
        // 1 from the start and 4 further gives 5, so the relative seek counts from the seek before
        // it.
        EXPECT_EQ(static_cast<std::streamoff>(stream->tellg()), 5);
    }
    std::string project;
    ASSERT_TRUE(package->readProjectFile(project));
    EXPECT_EQ(project, entries.at("project.vls"));
    juce::MemoryBlock thumbnail;
    ASSERT_TRUE(package->readThumbnail(thumbnail));
    EXPECT_EQ(blockText(thumbnail), entries.at("thumbnail.jpg"));
    std::unique_ptr<std::istream> projectStream = package->openProjectStream();
    ASSERT_TRUE(projectStream);
    EXPECT_EQ(readAll(*projectStream), entries.at("project.vls"));

    // A failed read must leave the caller's block as it was, not emptied.
    juce::MemoryBlock untouched("keep", 4);
    EXPECT_FALSE(package->readFile(FileName("assets/missing.png"), untouched));
    EXPECT_EQ(blockText(untouched), "keep");
    EXPECT_FALSE(package->openStream(FileName("assets/missing.png")));
    // A missing entry has size 0, just as an empty one would, so the size alone does not tell
    // whether an entry exists.
    EXPECT_EQ(package->fileSize(FileName("assets/missing.png")), 0u);
}

TEST(PackageTest, ReachableThroughTheFileLayer) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    ASSERT_TRUE(writePackage(file, sampleEntries()));

    const PackagedFileName texture(FileName("assets/tex.png"), FileName(file.string()));
    EXPECT_TRUE(texture.existsAsFile());
    EXPECT_FALSE(PackagedFileName(FileName("assets/none.png"), FileName(file.string())).existsAsFile());
    RefPtr<Package> opened = Package::open(texture, Package::READ, true);
    ASSERT_TRUE(opened);
    // The general open and the package's own open share one cache: both give the same object while
    // it is held.
    EXPECT_EQ(opened.get(), TarqPackage::open(FileName(file.string()), Package::READ, true).get());
}

TEST(PackageTest, FileDataWriterAddsAnEntryUnderAFreeAssetName) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::WRITE, false);
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->writeFile(FileName("assets/tex.png"), "a", 1));

    // The setter returns the writer installed before. Swapping in null and putting the old one
    // back is how the test gets hold of it.
    const FileDataPackageWriter writer = setFileDataPackageWriter(nullptr);
    setFileDataPackageWriter(writer);
    ASSERT_NE(writer, nullptr);
    PackagedFileName entry;
    // The folder of the given file is dropped and its name is already taken, so the entry gets the
    // next free number. The content comes from the argument; no file at that path is read.
    ASSERT_TRUE(writer(*package, FileName("/maps/tex.png"), "bytes", entry));
    EXPECT_EQ(entry.file, FileName("assets/tex_2.png"));
    EXPECT_EQ(entry.package, FileName(file.string()));
    ASSERT_TRUE(package->close());

    RefPtr<TarqPackage> reread = TarqPackage::open(FileName(file.string()), Package::READ, false);
    std::string text;
    ASSERT_TRUE(reread->readTextFile(FileName("assets/tex_2.png"), text));
    EXPECT_EQ(text, "bytes");
}

// ---- the cache ----

TEST(PackageTest, CacheSharesOpenPackagesAndForgetsReleasedOnes) {
    testsupport::TempDir dir;
    const FileName path((dir / "scene.tarq").string());
    ASSERT_TRUE(writePackage(dir / "scene.tarq", sampleEntries()));

    RefPtr<TarqPackage> first = TarqPackage::open(path, Package::READ, true);
    RefPtr<TarqPackage> second = TarqPackage::open(path, Package::READ, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    // Two holders, two references: the cache itself does not count as one.
    EXPECT_EQ(first->refCount(), 2);

    // An open without the cache gives an object of its own, and neither its opening nor its end
    // disturbs the shared one.
    RefPtr<TarqPackage> separate = TarqPackage::open(path, Package::READ, false);
    ASSERT_TRUE(separate);
    EXPECT_NE(separate.get(), first.get());
    separate.reset();
    EXPECT_EQ(TarqPackage::open(path, Package::READ, true).get(), first.get());

    first.reset();
    second.reset();
    RefPtr<TarqPackage> third = TarqPackage::open(path, Package::READ, true);
    ASSERT_TRUE(third);
    // The count is checked and not the address, because a new object may get the memory of the old
    // one.
    EXPECT_EQ(third->refCount(), 1);
}

TEST(PackageTest, WritingOverAnOpenPackageLeavesItsReadersIntact) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));
    RefPtr<TarqPackage> reader = TarqPackage::open(FileName(file.string()), Package::READ, true);
    ASSERT_TRUE(reader);

    // Replaces the file while a reader still has the old one open. The reader goes on to see the
    // old contents.
    ASSERT_TRUE(writePackage(file, {{"project.vls", "new"}}));
    juce::MemoryBlock texture;
    ASSERT_TRUE(reader->readFile(FileName("assets/tex.png"), texture));
    EXPECT_EQ(blockText(texture), entries.at("assets/tex.png"));

    // Must bypass the cache, which would hand back the reader that is still open on the old
    // contents.
    RefPtr<TarqPackage> fresh = TarqPackage::open(FileName(file.string()), Package::READ, false);
    std::string project;
    ASSERT_TRUE(fresh->readProjectFile(project));
    EXPECT_EQ(project, "new");
    // Writing starts from an empty package; entries of the old file are not carried over.
    EXPECT_FALSE(fresh->contains(FileName("assets/tex.png")));
    // The package is the only file in the folder, so nothing used during the write was left
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PackageTest, AWriteFailingAtAnyStepKeepsTheOldPackage) {
    // Goes through the steps that come before the rename, which puts the new file in place. Each
    // round has its own folder, so one failure cannot affect the next.
    for (FileStep step : testsupport::kStepsBeforeRename) {
        testsupport::TempDir dir;
        const fs::path file = dir / "scene.tarq";
        ASSERT_TRUE(writePackage(file, sampleEntries()));
        const std::string old = testsupport::readFileBytes(file);
        testsupport::LogCapture log;
        {
            // The fault ends with this block, so the checks after it read the files normally.
            testsupport::ScopedFileFault fault(step);
            EXPECT_FALSE(writePackage(file, {{"project.vls", std::string(5000, 'n')}})) << testsupport::fileStepName(step);
            // Shows that the fault really struck; without this, a step that was never reached
            // would look like a pass.
            EXPECT_GT(fault.failures(), 0) << testsupport::fileStepName(step);
        }
        EXPECT_EQ(testsupport::readFileBytes(file), old) << testsupport::fileStepName(step);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << testsupport::fileStepName(step);
    }
}

// A writer that gives up after its entries went in well (the project's package writer when an asset could not
// be read): the package is not committed and the old one stays.
TEST(PackageTest, AnAbandonedWriteKeepsTheOldPackage) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    ASSERT_TRUE(writePackage(file, sampleEntries()));
    const std::string old = testsupport::readFileBytes(file);
    testsupport::LogCapture log;
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::WRITE, false);
    ASSERT_TRUE(package);
    // This write succeeds, so it is the abandoning alone that makes the close below fail.
    ASSERT_TRUE(package->writeFile(FileName("assets/half.png"), "x", 1));
    package->abandon();
    EXPECT_FALSE(package->close());
    package = nullptr;
    // Compared with == inside EXPECT_TRUE so that a failure does not print two whole packages.
    EXPECT_TRUE(testsupport::readFileBytes(file) == old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no file left over";
}

// ---- unique names ----

TEST(PackageTest, UniqueNameCountsPastTakenAssetNames) {
    testsupport::TempDir dir;
    RefPtr<TarqPackage> package = TarqPackage::open(FileName((dir / "p.tarq").string()), Package::WRITE, false);
    ASSERT_TRUE(package);
    // Three names that share a stem: two with an ending, one of them already numbered, and one
    // without.
    for (const char* name : {"assets/tex.png", "assets/tex_2.png", "assets/tex"})
        ASSERT_TRUE(package->writeFile(FileName(name), "x", 1));

    // A number goes before the ending, starting at 2. For tex.png both the plain name and number 2
    // are taken, so 3 is next. For tex without an ending only the plain name is taken, since
    // tex_2.png is another name. A free name stays as it is.
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"C:/maps/tex.png", "assets/tex_3.png"},
        {"/maps/tex.png", "assets/tex_3.png"},
        {"/maps/tex", "assets/tex_2"},
        {"/maps/other.jpg", "assets/other.jpg"},
        {"/maps/tex.tar.gz", "assets/tex.tar.gz"},
    };
    // Asking does not reserve a name: the first two cases both get tex_3.png because nothing is
    // written in between.
    for (const auto& c : cases) EXPECT_EQ(package->uniqueName(FileName(c.file)), FileName(c.expected)) << c.file;
}

TEST(PackageTest, UniqueNameGivesUpAfterTheLastCounter) {
    testsupport::TempDir dir;
    RefPtr<TarqPackage> package = TarqPackage::open(FileName((dir / "p.tarq").string()), Package::WRITE, false);
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->writeFile(FileName("assets/t.png"), "x", 1));
    // Takes the numbers 2 to 9997, which together with the plain name leaves 9998 as the last one
    // to try.
    for (int n = 2; n <= 9997; ++n)
        ASSERT_TRUE(package->writeFile(FileName("assets/t_" + std::to_string(n) + ".png"), "x", 1));
    EXPECT_EQ(package->uniqueName(FileName("t.png")), FileName("assets/t_9998.png"));
    ASSERT_TRUE(package->writeFile(FileName("assets/t_9998.png"), "x", 1));
    // An empty name means that no free one was found, so callers have to check for it before
    // writing.
    EXPECT_TRUE(package->uniqueName(FileName("t.png")).isEmpty());
}

// ---- copies ----

TEST(PackageTest, CopyLeavesOutTheNamedEntriesAndKeepsTheOthers) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));

    // The entry is left out so that a new one can be written under the same name.
    const std::set<FileName> leaveOut = {FileName("thumbnail.jpg")};
    {
        // This constructor opens the file at the path and starts a new package for the same path,
        // filled with the old entries except the named ones.
        RefPtr<TarqPackage> copy(new TarqPackage(FileName(file.string()), &leaveOut));
        ASSERT_TRUE(copy->isValid());
        EXPECT_TRUE(copy->isWriting());
        // The copy already knows its entries before it is closed: the left-out one is missing and
        // the others are there.
        EXPECT_FALSE(copy->hasThumbnail());
        EXPECT_TRUE(copy->contains(FileName("assets/tex.png")));
        ASSERT_TRUE(copy->writeFile(FileName("thumbnail.jpg"), "new preview", 11));
        ASSERT_TRUE(copy->close());
    }
    RefPtr<TarqPackage> result = TarqPackage::open(FileName(file.string()), Package::READ, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->sceneVersion(), 3040000);
    for (const char* kept : {"project.vls", "assets/tex.png"}) {
        juce::MemoryBlock block;
        ASSERT_TRUE(result->readFile(FileName(kept), block));
        // The copied entries have to match byte for byte, including the texture that spans several
        // blocks.
        EXPECT_EQ(blockText(block), entries.at(kept)) << kept;
    }
    std::string thumbnail;
    ASSERT_TRUE(result->readTextFile(FileName("thumbnail.jpg"), thumbnail));
    EXPECT_EQ(thumbnail, "new preview");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PackageTest, CopyWithoutLeaveOutSetIsComplete) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));
    {
        // The copy is never closed explicitly. Once it is gone, the file must still hold every
        // entry.
        RefPtr<TarqPackage> copy(new TarqPackage(FileName(file.string()), nullptr));
        ASSERT_TRUE(copy->isValid());
    }
    RefPtr<TarqPackage> result = TarqPackage::open(FileName(file.string()), Package::READ, false);
    for (const auto& [name, bytes] : entries) {
        std::string text;
        ASSERT_TRUE(result->readTextFile(FileName(name), text));
        EXPECT_EQ(text, bytes) << name;
    }
}

TEST(PackageTest, CopyOfALegacySceneIsRefused) {
    testsupport::TempDir dir;
    const fs::path file = dir / "old.vls";
    const std::string scene = legacyScene("");
    writeFileBytes(file, scene);
    testsupport::LogCapture log;
    // A constructor cannot return null, so a refused copy shows itself through isValid.
    RefPtr<TarqPackage> copy(new TarqPackage(FileName(file.string()), nullptr));
    EXPECT_FALSE(copy->isValid());
    EXPECT_EQ(log.count("you can't add a thumbnail to an old-school .vlm or .vls files"), 1);
    // Ends the copy before the file is compared, so that whatever its destruction does is covered
    // too.
    copy.reset();
    EXPECT_EQ(readFileBytes(file), scene);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// An entry copied from another package arrives whole (one that spans several reader blocks too), also when the
// package is written over the very file it copies from; a legacy scene's embedded image copies from memory.
TEST(PackageTest, EntriesCopiedFromAnotherPackageArriveWhole) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));
    const fs::path legacyFile = dir / "old.vls";
    writeFileBytes(legacyFile, legacyScene(legacyImage("image", "wood.png", "WOOD")));

    // The order matters: the second round replaces the source with a package that lacks
    // "assets/tex.png", so the round with the separate target has to come first.
    for (const fs::path& target : {dir / "copy.tarq", file}) {
        SCOPED_TRACE(target.string());
        {
            // The source stays open until the new package is closed, which in the second round
            // puts a new file under the source's own path.
            const RefPtr<TarqPackage> source = TarqPackage::open(FileName(file.string()), Package::READ, true);
            const RefPtr<TarqPackage> legacy = TarqPackage::open(FileName(legacyFile.string()), Package::READ, true);
            ASSERT_TRUE(source && legacy);
            RefPtr<TarqPackage> copy = TarqPackage::open(FileName(target.string()), Package::WRITE, false);
            ASSERT_TRUE(copy);
            // The entry may get another name on the way; only its bytes have to stay the same.
            ASSERT_TRUE(copy->copyFileFrom(*source, FileName("assets/tex.png"), FileName("assets/moved/tex.png")));
            ASSERT_TRUE(copy->copyFileFrom(*source, FileName("project.vls"), FileName("project.vls")));
            ASSERT_TRUE(copy->copyFileFrom(*legacy, FileName("wood.png"), FileName("assets/wood.png")));
            // Captures from here on, so that only the two failing copies below are counted.
            testsupport::LogCapture log;
            EXPECT_FALSE(copy->copyFileFrom(*source, FileName("assets/none.png"), FileName("assets/none.png")));
            EXPECT_FALSE(copy->copyFileFrom(*legacy, FileName("none.png"), FileName("assets/none.png")));
            // The message names the package that was read from, not the one being written.
            EXPECT_EQ(log.count("failed to read \"assets/none.png\" from package \"" + file.string() + "\""), 1);
            EXPECT_EQ(log.count("failed to read \"none.png\" from package \"" + legacyFile.string() + "\""), 1);
            // A failed copy must not leave an empty entry under the new name.
            EXPECT_FALSE(copy->contains(FileName("assets/none.png")));
            ASSERT_TRUE(copy->close()) << "a missing source entry adds nothing and fails nothing";
        }
        const RefPtr<TarqPackage> result = TarqPackage::open(FileName(target.string()), Package::READ, false);
        ASSERT_TRUE(result);
        const std::pair<const char*, std::string> expected[] = {{"assets/moved/tex.png", entries.at("assets/tex.png")},
                                                                {"project.vls", entries.at("project.vls")},
                                                                {"assets/wood.png", "WOOD"}};
        for (const auto& [name, bytes] : expected) {
            std::string text;
            ASSERT_TRUE(result->readTextFile(FileName(name), text)) << name;
            EXPECT_TRUE(text == bytes) << name;
        }
        // The texture exists only under its new name. In the second round this also shows that the
        // old contents of the file are gone.
        EXPECT_FALSE(result->contains(FileName("assets/tex.png")));
    }
    // Three files: the package, its copy and the older scene.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3) << "no file left over";
}

// ---- unpacking ----

TEST(PackageTest, UnpackWritesEveryEntry) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::READ, true);
    ASSERT_TRUE(package);

    const fs::path out = dir / "out";
    ASSERT_TRUE(package->unpack(FileName(out.string()), nullptr, false));
    // The project entry is unpacked under the package's own name, so project.vls from scene.tarq
    // becomes scene.vls.
    EXPECT_EQ(readFileBytes(out / "scene.vls"), entries.at("project.vls"));
    EXPECT_EQ(readFileBytes(out / "thumbnail.jpg"), entries.at("thumbnail.jpg"));
    EXPECT_EQ(readFileBytes(out / "assets" / "tex.png"), entries.at("assets/tex.png"));

    const fs::path some = dir / "some";
    // With a name given, only that entry is unpacked.
    ASSERT_TRUE(package->unpack(FileName(some.string()), "assets/tex.png", true));
    EXPECT_EQ(readFileBytes(some / "assets" / "tex.png"), entries.at("assets/tex.png"));
    // Two items: the folder "assets" and the file in it.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(some), fs::recursive_directory_iterator()), 2);

    // A file package replaces what is there.
    writeFileBytes(out / "thumbnail.jpg", "old");
    ASSERT_TRUE(package->unpack(FileName(out.string()), "thumbnail.jpg", true));
    EXPECT_EQ(readFileBytes(out / "thumbnail.jpg"), entries.at("thumbnail.jpg"));
    // Still three items, scene.vls, thumbnail.jpg and assets: the replacement left no extra file
    // beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
}

TEST(PackageTest, UnpackRefusesNamesThatLeaveTheFolder) {
    // Covers parent steps at the start and in the middle, absolute names, backslashes, a drive
    // letter, an empty part, a single dot and a name that ends in a slash.
    const char* badNames[] = {"../evil", "/abs/evil", "assets/../../evil", "a//evil", "\\abs\\evil", "..\\evil",
                              "C:/evil", "./evil", "assets/"};
    for (const char* bad : badNames) {
        SCOPED_TRACE(bad);
        testsupport::TempDir dir;
        const fs::path file = dir / "crafted.tarq";
        writeRawContainer(file, {{bad, "evil bytes"}, {"assets/good.png", "good"}});
        RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::READ, false);
        ASSERT_TRUE(package);

        // Lies two levels down, so a file written by "../evil" would land in "deep", still inside
        // the temporary folder, where the count below finds it.
        const fs::path out = dir / "deep" / "out";
        testsupport::LogCapture log;
        // One refused name makes the result false, but the remaining entries are still unpacked.
        EXPECT_FALSE(package->unpack(FileName(out.string()), nullptr, true));
        EXPECT_TRUE(log.contains("its name leaves the target folder"));
        EXPECT_EQ(readFileBytes(out / "assets" / "good.png"), "good");
        size_t files = 0;
        for (const auto& item : fs::recursive_directory_iterator(dir.path()))
            if (item.is_regular_file()) ++files;
        EXPECT_EQ(files, 2u);  // the package and the good asset
        // An absolute name would land outside the temporary folder, which the count cannot see.
        EXPECT_FALSE(fs::exists("/abs/evil"));
    }
}

TEST(PackageTest, SafeEntryNames) {
    // Only a part that is exactly ".." is refused; dots next to other characters are ordinary
    // names.
    for (const char* good : {"project.vls", "assets/tex.png", "a/b/c", "..x", "x.."}) EXPECT_TRUE(isSafeEntryName(good));
    for (const char* bad : {"", "..", ".", "/x", "x/", "x//y", "x/../y", "\\\\server\\x"})
        EXPECT_FALSE(isSafeEntryName(bad)) << bad;
}

// ---- memory and callback packages ----

TEST(PackageTest, MemoryPackageUnpacksItsAssetsWithoutOverwriting) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));
    const std::string bytes = readFileBytes(file);

    const fs::path assets = dir / "imported";
    fs::create_directories(assets);
    // Puts a file of the user's in the way of an entry with the same name.
    writeFileBytes(assets / "thumbnail.jpg", "mine");
    // Nothing here calls unpack: with true as its last argument, the open itself writes the assets
    // into the folder.
    RefPtr<TarqPackage> package = TarqPackage::openFromMemory(FileName(assets.string()), bytes.data(), bytes.size(), true);
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->path().isEmpty());
    // Unlike a package opened from a file, this one keeps what is already there.
    EXPECT_EQ(readFileBytes(assets / "thumbnail.jpg"), "mine");
    EXPECT_EQ(readFileBytes(assets / "assets" / "tex.png"), entries.at("assets/tex.png"));
    // Unpacking names the project after the package, and this package has no path, so a project
    // written here would be called ".vls". None may appear, and the project is read from the
    // package instead.
    EXPECT_FALSE(fs::exists(assets / ".vls"));
    std::string project;
    ASSERT_TRUE(package->readProjectFile(project));
    EXPECT_EQ(project, entries.at("project.vls"));

    // Not shared: a second import is its own package.
    RefPtr<TarqPackage> second = TarqPackage::openFromMemory(FileName(assets.string()), bytes.data(), bytes.size(), true);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), package.get());
}

TEST(PackageTest, CallbackPackageCollectsEveryPiece) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scene.tarq";
    const Entries entries = sampleEntries();
    ASSERT_TRUE(writePackage(file, entries));
    // The state handed to the callback: all the bytes and how far they have been delivered.
    struct Feed {
        std::string bytes;
        size_t position = 0;
    } feed{readFileBytes(file)};
    const auto callback = [](void* user, const void** data) -> uint64_t {
        Feed& f = *static_cast<Feed*>(user);
        // Gives out 7,777 bytes at a time, less for the last piece, and 0 after that, which tells
        // the reader that the data has ended.
        const size_t n = std::min<size_t>(7777, f.bytes.size() - f.position);
        *data = f.bytes.data() + f.position;
        // The pointer handed out stays valid after this, because the string itself is never
        // changed.
        f.position += n;
        return n;
    };
    const fs::path assets = dir / "imported";
    RefPtr<TarqPackage> package = TarqPackage::openFromCallback(FileName(assets.string()), callback, &feed, true);
    ASSERT_TRUE(package);
    juce::MemoryBlock texture;
    ASSERT_TRUE(package->readFile(FileName("assets/tex.png"), texture));
    EXPECT_EQ(blockText(texture), entries.at("assets/tex.png"));
    EXPECT_EQ(readFileBytes(assets / "assets" / "tex.png"), entries.at("assets/tex.png"));
}

// Bytes in memory may be a container or an older XML scene. Text that is neither gives null and
// one message, while a scene opens as a package of its embedded images.
TEST(PackageTest, MemoryBytesThatAreNeitherContainerNorSceneAreRefused) {
    testsupport::LogCapture log;
    const std::string junk = "not a package";
    EXPECT_FALSE(TarqPackage::openFromMemory(FileName("/nowhere"), junk.data(), junk.size(), false));
    EXPECT_EQ(log.count("unable to open package from memory for reading"), 1);

    const std::string scene = legacyScene(legacyImage("image", "wood.png", "WOOD"));
    RefPtr<TarqPackage> legacy = TarqPackage::openFromMemory(FileName("/nowhere"), scene.data(), scene.size(), false);
    ASSERT_TRUE(legacy);
    // Older scenes carry this fixed version; the one in a container's properties does not exist
    // there.
    EXPECT_EQ(legacy->sceneVersion(), 1200000);
    EXPECT_TRUE(legacy->contains(FileName("wood.png")));
}

// ---- failures while opening ----

TEST(PackageTest, OpenFailuresAreLoggedAndGiveNull) {
    testsupport::TempDir dir;
    writeFileBytes(dir / "junk.tarq", "neither a container nor a scene");
    // A proper container with an entry but without the properties, so it fails later than the junk
    // file and with a message of its own.
    writeRawContainer(dir / "bare.tarq", {{"project.vls", "x"}}, false);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"junk.tarq", "unable to open package \"%s\" for reading"},
        {"missing.tarq", "unable to open package \"%s\" for reading"},
        {"bare.tarq", "package \"%s\" has invalid number of properties"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.file).string();
        // A new capture for each case, so the count covers a single open.
        testsupport::LogCapture log;
        EXPECT_FALSE(TarqPackage::open(FileName(path), Package::READ, true)) << c.file;
        EXPECT_EQ(log.count(juce::String::formatted(c.message, path.c_str()).toStdString()), 1) << c.file;
    }

    testsupport::LogCapture log;
    // Opening for writing does not create missing folders; it fails right away and not only at the
    // close.
    const std::string nowhere = (dir / "no" / "such" / "folder.tarq").string();
    EXPECT_FALSE(TarqPackage::open(FileName(nowhere), Package::WRITE, false));
    EXPECT_EQ(log.count("failed to open package \"" + nowhere + "\""), 1);
}

TEST(PackageTest, ShortEntryReadsFailAndKeepTheOutput) {
    // Index before the data, so that a cut file still opens and only the entry's bytes are missing.
    testsupport::TempDir dir;
    const fs::path file = dir / "cut.tarq";
    const char* properties[] = {"veltra_version", "3040000", nullptr, nullptr};
    const tarqtest::Bytes full = tarqtest::buildPackage(
        TARQ_INDEX_FIRST | TARQ_CHUNK_TABLE | TARQ_ENTRY_TABLE, properties, [](mTarqWriter& w) {
            w.addSegment("file", 1);
            tarqtest::writeEntry(w, "assets/big.bin", tarqtest::pattern(150000, 9));
        });
    // Cuts 60,000 bytes off the end, which is where the entry's data lies.
    writeFileBytes(file, std::string(full.begin(), full.end() - 60000));
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::READ, false);
    ASSERT_TRUE(package);
    // The size comes from the index, which is intact, so it still gives the full length although
    // the bytes are missing.
    ASSERT_EQ(package->fileSize(FileName("assets/big.bin")), 150000u);

    testsupport::LogCapture log;
    juce::MemoryBlock block("keep", 4);
    EXPECT_FALSE(package->readFile(FileName("assets/big.bin"), block));
    EXPECT_EQ(blockText(block), "keep");
    std::string text = "keep";
    EXPECT_FALSE(package->readTextFile(FileName("assets/big.bin"), text));
    // The text form follows the same rule as the block: no partial result on failure.
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(log.contains("failed to read \"assets/big.bin\""));

    EXPECT_FALSE(package->unpack(FileName((dir / "out").string()), nullptr, true));
    // The part that could be read must not stay behind as a file that looks complete.
    EXPECT_FALSE(fs::exists(dir / "out" / "assets" / "big.bin"));
}

TEST(PackageTest, EntryLengthBeyondTheDataAllocatesNothingAndFails) {
    testsupport::TempDir dir;
    const fs::path file = dir / "lying.tarq";
    const char* properties[] = {"veltra_version", "3040000", nullptr, nullptr};
    const tarqtest::Bytes bytes = tarqtest::buildPackage(13, properties, [](mTarqWriter& w) {
        w.addSegment("file", 1);
        tarqtest::writeEntry(w, "assets/huge.bin", tarqtest::toBytes("tiny"));
        // Changes the recorded length to 2^50, about 1.1 million GiB, for an entry of four bytes.
        // A read that sized its buffer by this number before looking at the data could not get the
        // memory. The constant is 64 bits wide because an int cannot be shifted that far.
        w.findEntry("assets/huge.bin", 0)->length = int64_t(1) << 50;
    });
    writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::READ, false);
    ASSERT_TRUE(package);
    testsupport::LogCapture log;
    juce::MemoryBlock block;
    // The read has to return false; an exception from a failed allocation would end the test.
    EXPECT_FALSE(package->readFile(FileName("assets/huge.bin"), block));
    std::string text;
    EXPECT_FALSE(package->readTextFile(FileName("assets/huge.bin"), text));
}

// ---- older XML scenes ----

TEST(PackageTest, LegacySceneServesItsEmbeddedImages) {
    testsupport::TempDir dir;
    const fs::path file = dir / "old.vls";
    // Four images under two names, each name once as image and once as floatimage, in both orders,
    // and then one without data.
    writeFileBytes(file, legacyScene(legacyImage("image", "vls:wood.png", "WOOD") +
                                     legacyImage("floatimage", "wood.png", "FLOAT") +
                                     legacyImage("floatimage", "sky.exr", "SKY") +
                                     legacyImage("image", "sky.exr", "SKY2") + "<image><name>broken</name></image>"));
    testsupport::LogCapture log;
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::READ, true);
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->isLegacy());
    EXPECT_EQ(package->sceneVersion(), 1200000);
    EXPECT_FALSE(package->hasProjectFile());
    // The image without data is reported once and left out; the scene still opens with the others.
    EXPECT_EQ(log.count("invalid embedded image found in '" + file.string() + "'"), 1);

    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {{"wood.png", "WOOD"}, {"textures/wood.png", "WOOD"}, {"sky.exr", "SKY2"}};
    // For a name that occurs twice the image wins over the floatimage, whichever comes first: WOOD
    // is the first of its pair and SKY2 the second. The "vls:" prefix is dropped from the stored
    // name, and a folder in the requested name is ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(package->contains(FileName(c.name)));
        EXPECT_EQ(package->fileSize(FileName(c.name)), std::strlen(c.bytes));
        juce::MemoryBlock block;
        ASSERT_TRUE(package->readFile(FileName(c.name), block));
        EXPECT_EQ(blockText(block), c.bytes);
        std::string text;
        ASSERT_TRUE(package->readTextFile(FileName(c.name), text));
        EXPECT_EQ(text, c.bytes);
        std::unique_ptr<std::istream> stream = package->openStream(FileName(c.name));
        ASSERT_TRUE(stream);
        EXPECT_EQ(readAll(*stream), c.bytes);
    }
    EXPECT_FALSE(package->contains(FileName("broken")));

    // The stream keeps the package's bytes alive.
    std::unique_ptr<std::istream> stream = package->openStream(FileName("wood.png"));
    package.reset();
    // The package reference is already gone here, so the bytes must be held by the stream.
    EXPECT_EQ(readAll(*stream), "WOOD");

    testsupport::LogCapture unpackLog;
    RefPtr<TarqPackage> again = TarqPackage::open(FileName(file.string()), Package::READ, true);
    // A plain unpack fails for these scenes and says why.
    EXPECT_FALSE(again->unpack(FileName((dir / "out").string()), nullptr, false));
    EXPECT_EQ(unpackLog.count("package unpacking is not supported for old-school .vlm or .vls files with embedded images"), 1);
}

TEST(PackageTest, LegacySceneWithoutImagesAndWrongRoots) {
    testsupport::TempDir dir;
    // Has no embeddedimages element at all; that is a package without entries and not an error.
    writeFileBytes(dir / "plain.vls", "<VLS_1_0_31_Scene><node/></VLS_1_0_31_Scene>");
    RefPtr<TarqPackage> plain = TarqPackage::open(FileName((dir / "plain.vls").string()), Package::READ, true);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->sceneVersion(), 1200000);
    EXPECT_FALSE(plain->hasProjectFile());
    EXPECT_FALSE(plain->contains(FileName("anything.png")));

    // The root name has to match: neither the next number in the same pattern nor a plain "Scene"
    // is accepted.
    for (const char* root : {"VLS_1_0_32_Scene", "Scene"}) {
        writeFileBytes(dir / "other.vls", legacyScene("", root));
        testsupport::LogCapture log;
        EXPECT_FALSE(TarqPackage::open(FileName((dir / "other.vls").string()), Package::READ, false)) << root;
    }
}

TEST(PackageTest, LegacyImageWithAnImpossibleSizeIsRefused) {
    testsupport::TempDir dir;
    const fs::path file = dir / "old.vls";
    // The number before the dot is the claimed size. Four characters can hold at most three bytes,
    // so two billion is impossible, and so is a negative size.
    writeFileBytes(file, legacyScene("<image><name>huge.png</name><data>2000000000.AAAA</data></image>"
                                     "<image><name>negative.png</name><data>-5.AAAA</data></image>" +
                                     legacyImage("image", "fine.png", "ok")));
    testsupport::LogCapture log;
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::READ, false);
    ASSERT_TRUE(package);
    EXPECT_EQ(log.count("invalid embedded image 'huge.png'"), 1);
    EXPECT_EQ(log.count("invalid embedded image 'negative.png'"), 1);
    EXPECT_FALSE(package->contains(FileName("huge.png")));
    // An image after the two bad ones still loads, so each image is judged by itself.
    EXPECT_TRUE(package->contains(FileName("fine.png")));
}

TEST(PackageTest, LegacyRootsComeFromTheInstalledSceneReader) {
    // Accepts one root name only, so the test can tell whether it replaces the usual check or adds
    // to it.
    struct OnlyCustom : LegacySceneReader {
        bool isLegacyRoot(const std::string& rootName) const override { return rootName == "Custom_Scene"; }
    } custom;
    testsupport::TempDir dir;
    writeFileBytes(dir / "custom.vls", legacyScene(legacyImage("image", "a.png", "A"), "Custom_Scene"));
    writeFileBytes(dir / "old.vls", legacyScene(""));

    const LegacySceneReader* previous = setLegacySceneReader(&custom);
    testsupport::LogCapture log;
    RefPtr<TarqPackage> customPackage = TarqPackage::open(FileName((dir / "custom.vls").string()), Package::READ, false);
    RefPtr<TarqPackage> oldPackage = TarqPackage::open(FileName((dir / "old.vls").string()), Package::READ, false);
    // Put back before the first ASSERT: an early return would otherwise leave the reader pointing
    // to a local object that is gone.
    setLegacySceneReader(previous);
    ASSERT_TRUE(customPackage);
    EXPECT_TRUE(customPackage->contains(FileName("a.png")));
    // The installed reader alone decides, so the usual root is refused while it is in place.
    EXPECT_FALSE(oldPackage);
    // The same file opens again once the earlier reader is back.
    EXPECT_TRUE(TarqPackage::open(FileName((dir / "old.vls").string()), Package::READ, false));
}

// ---- writes that fail part-way ----

namespace {

// In a child process with a mount namespace of its own: a 256 KiB filesystem holding a good package, then
// a new package too large for the space is written over it. Exit codes name what went wrong.
int overwriteOnAFullFilesystem(const fs::path& mountPoint) {
    // From 90 on the codes mean that the setup was not possible, for example without the right to
    // mount, and the test is then skipped. Lower codes are real failures.
    if (unshare(CLONE_NEWNS) != 0) return 90;
    // Makes the mounts private all the way down, so the small filesystem does not show up outside
    // this process.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 91;
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) return 92;
    const fs::path file = mountPoint / "scene.tarq";
    // About 20,000 bytes fit easily into the 256 KiB.
    if (!writePackage(file, {{"project.vls", "<scene/>"}, {"assets/a.png", patternText(20000, 5)}})) return 10;
    const std::string original = readFileBytes(file);

    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::WRITE, false);
    if (!package) return 11;
    // 2^20 bytes, four times the size of the whole filesystem.
    const std::string big = patternText(1 << 20, 6);
    package->writeFile(FileName("project.vls"), "<scene/>", 8);
    package->writeFile(FileName("assets/big.bin"), big.data(), big.size());
    // The results of the two writes above are not looked at: whatever they return, the close has
    // to report the failure.
    if (package->close()) return 12;
    package.reset();
    // Read after the package is gone, so its cleaning up is covered as well.
    if (readFileBytes(file) != original) return 13;
    // A leftover partial file would not only count as a second item but also keep the little space
    // there is.
    if (std::distance(fs::directory_iterator(mountPoint), fs::directory_iterator()) != 1) return 14;

    RefPtr<TarqPackage> copy(new TarqPackage(FileName(file.string()), nullptr));
    // The copy may already fail while it takes over the old entries. Either way is accepted, as
    // long as an oversized copy is never committed and the old file stays as it was.
    if (copy->isValid()) {
        copy->writeFile(FileName("assets/big.bin"), big.data(), big.size());
        if (copy->close()) return 15;
    }
    // Released first, so the two checks below see the folder as the finished copy leaves it.
    copy.reset();
    if (readFileBytes(file) != original) return 16;
    if (std::distance(fs::directory_iterator(mountPoint), fs::directory_iterator()) != 1) return 17;
    return 0;
}

}  // namespace

TEST(PackageTest, WriteThatFailsHalfWayKeepsTheOldPackage) {
    testsupport::TempDir dir;
    const fs::path mountPoint = dir / "small";
    fs::create_directories(mountPoint);
    // The mount namespace is changed in a child, so the test process keeps its own view of the
    // filesystem.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testsupport::LogCapture quiet;
        // _exit skips the destructors and exit handlers that the child inherited. Among them is
        // the temporary folder's, which belongs to the parent.
        _exit(overwriteOnAFullFilesystem(mountPoint));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so a crash has to be caught before the code is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 90) GTEST_SKIP() << "no small filesystem can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
