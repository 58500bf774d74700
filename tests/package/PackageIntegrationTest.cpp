// Packaged scenes as the lower layers reach them: packaged file names and file resources saved into a package.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <ostream>

#include "foundation/FileData.h"
#include "foundation/FileName.h"
#include "package/TarqPackage.h"
#include "testsupport/TempDir.h"

namespace {

// A resource whose saved form is a fixed text.
class TextResource : public FileData {
public:
    TextResource(const PackagedFileName& name, std::string text) : FileData(nullptr, name, "text"), text_(std::move(text)) {}
    bool reportsProgress() const override { return false; }
    void load(FileDataProgressCallback, void*) override {}
    bool save(std::ostream& stream, FileDataProgressCallback, void*) override {
        stream << text_;
        // Passes a failed write on to the caller that saves the resource.
        return stream.good();
    }
    bool isValid() const override { return true; }

private:
    std::string text_;
};

// Returns the path of a finished package with one entry. It is closed here, so the tests open it
// from disk by its path.
FileName writeScenePackage(const testsupport::TempDir& dir) {
    const FileName path((dir / "scene.tarq").string());
    RefPtr<TarqPackage> package = TarqPackage::open(path, TarqPackage::WRITE, false);
    EXPECT_TRUE(package);
    const std::string bytes = "pixels";
    EXPECT_TRUE(package->writeFile(FileName("assets/tex.png"), bytes.data(), bytes.size()));
    EXPECT_TRUE(package->close());
    return path;
}

TEST(PackageIntegrationTest, PackagedFileNamesFindTheirEntries) {
    testsupport::TempDir dir;
    const FileName path = writeScenePackage(dir);
    EXPECT_TRUE(PackagedFileName(FileName("assets/tex.png"), path).existsAsFile());
    EXPECT_FALSE(PackagedFileName(FileName("assets/other.png"), path).existsAsFile());
    // A package that does not exist gives a plain false, as a missing entry does.
    EXPECT_FALSE(PackagedFileName(FileName("assets/tex.png"), FileName((dir / "missing.tarq").string())).existsAsFile());
    // The entry name is empty: opening a package uses only the package half of the name.
    RefPtr<Package> opened = Package::open(PackagedFileName(FileName(), path), Package::READ, true);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->contains(FileName("assets/tex.png")));
}

TEST(PackageIntegrationTest, ResourceSavedIntoAPackageBecomesAnEntry) {
    testsupport::TempDir dir;
    const FileName path((dir / "out.tarq").string());
    {
        RefPtr<TarqPackage> package = TarqPackage::open(path, TarqPackage::WRITE, false);
        ASSERT_TRUE(package);
        FileDataRef<TextResource> resource(new TextResource(PackagedFileName(), "mesh data"));
        // No folder is given. The package is the target, and the name "mesh.obj" becomes the entry
        // "assets/mesh.obj".
        ASSERT_TRUE(FileData::saveToFolder(resource.get(), nullptr, "mesh.obj", nullptr, package.get()));
        // Saving also renames the resource: it began with an empty name and now points to its
        // entry.
        const PackagedFileName saved = resource->name();
        EXPECT_EQ(saved.package, path);
        EXPECT_TRUE(FileData::isRegistered(saved, "text"));
        // Closing commits the entries, so this has to succeed before the file is opened again.
        ASSERT_TRUE(package->close());
    }
    // Opened outside the cache, so the bytes come from the written file and not from an object
    // that is still open.
    RefPtr<TarqPackage> reread = TarqPackage::open(path, TarqPackage::READ, false);
    ASSERT_TRUE(reread);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(reread->readFile(FileName("assets/mesh.obj"), bytes));
    EXPECT_EQ(bytes.toString().toStdString(), "mesh data");
}

}  // namespace
