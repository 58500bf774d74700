// The root graph imports: the checks and lines of each road (file, package file, text, package bytes), a
// failed read that leaves the target as it was, and packages from memory whose files resolve in their own
// private folder below the user's cache folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "NodeApiFixture.h"
#include "TarqTestSupport.h"
#include "package/TarqPackage.h"
#include "testsupport/TempDir.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra::nodeapitest {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A package written by the package library.
std::string packageBytes(const fs::path& file, const Entries& entries) {
    // Writes the entries through the package library and hands back the finished file as one
    // string, so a caller gets both a package on disk and the same bytes for an import from
    // memory.
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), Package::WRITE, false);
    // ASSERT_ macros return void and cannot be used in a function with a result, so a failed open
    // is recorded here and the next line leaves with an empty string before the null pointer is
    // used.
    EXPECT_TRUE(package);
    if (!package) return {};
    for (const auto& [name, bytes] : entries)
        EXPECT_TRUE(package->writeFile(FileName(name), bytes.data(), bytes.size()));
    // The package is closed before the file is read back, so that the returned bytes are those of
    // the finished container.
    EXPECT_TRUE(package->close());
    return testsupport::readFileBytes(file);
}

// A container written directly, for entry names the package library never writes.
std::string rawPackageBytes(const Entries& entries) {
    // Keys and values alternate in this list, and a pair of null pointers ends it.
    const char* properties[] = {"veltra_version", "3040000", nullptr, nullptr};
    const tarqtest::Bytes bytes = tarqtest::buildPackage(13, properties, [&](mTarqWriter& writer) {
        writer.addSegment("file", 1);
        for (const auto& [name, data] : entries) tarqtest::writeEntry(writer, name.c_str(), tarqtest::toBytes(data));
    });
    return std::string(bytes.begin(), bytes.end());
}

// Gives each test its own cache folder and a fresh target scene. Because the imports then unpack
// below an empty folder, a test can count exactly the private folders its own imports left.
class RootGraphImportTest : public NodeApiTest {
protected:
    testsupport::TempDir folder;
    testsupport::TempDir cache;
    // Members are initialised before the constructor body runs, so this still reads the value from
    // outside the test. The null check is needed because a std::string cannot be built from a null
    // pointer.
    std::string savedCache = std::getenv("XDG_CACHE_HOME") != nullptr ? std::getenv("XDG_CACHE_HOME") : "";
    // Tells an unset variable from an empty one, which savedCache alone cannot: the destructor has
    // to unset the first and write back the second.
    bool hadCache = std::getenv("XDG_CACHE_HOME") != nullptr;
    ApiRootNodeGraph* scene = ApiRootNodeGraph::create(3040000);

    RootGraphImportTest() { ::setenv("XDG_CACHE_HOME", cache.str().c_str(), 1); }
    // The body runs before the members are destroyed, so the scene goes and the variable is
    // restored while both temporary folders still exist.
    ~RootGraphImportTest() override {
        scene->destroy();
        if (hadCache)
            ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

    // The text of a scene of one float texture of the value.
    static std::string sceneText(float value) {
        ApiRootNodeGraph* source = ApiRootNodeGraph::create(3040000);
        ApiNode* texture = ApiNode::create(NT_TEX_FLOAT, *source, false);
        texture->set(A_VALUE, value, true);
        // The text is copied into a std::string because the pointer from exportToString belongs to
        // the graph, which is destroyed on the next line.
        std::string text = source->exportToString(nullptr, false);
        source->destroy();
        return text;
    }
    std::vector<fs::path> importFolders() const {
        std::vector<fs::path> folders;
        const fs::path imports = cache / "veltra" / "imports";
        // The folder exists only once a package has been unpacked, and a directory_iterator on a
        // missing path throws. Without it the result is an empty list.
        if (fs::exists(imports))
            for (const auto& entry : fs::directory_iterator(imports)) folders.push_back(entry.path());
        return folders;
    }
};

TEST_F(RootGraphImportTest, EachRoadChecksAndNamesItsFailures) {
    const std::string text = sceneText(0.25f);
    testsupport::writeFileBytes(folder / "scene.vls", text);
    // This one call serves two rows: the file with the extension in capitals is imported by path,
    // and the returned bytes are imported from memory.
    const std::string package = packageBytes(folder / "scene.TARQ", {{"project.vls", text}});
    packageBytes(folder / "empty.tarq", {{"other.vls", text}});
    testsupport::writeFileBytes(folder / "fake.tarq", "no package");
    const std::string missing = (folder / "missing.vls").string();

    // One import with its expected outcome. The function takes the version by reference, so the
    // loop can check what the import did to it.
    struct Row {
        std::string what;
        std::function<bool(uint32_t&)> import;
        bool succeeds;
        Lines lines;  // the first lines the import logs (all of them when it succeeds)
    };
    // The functions capture by reference, so the texts, paths and bytes they use are declared
    // above and live until the loop is done.
    const std::vector<Row> rows = {
        {"relative path", [&](uint32_t& v) { return scene->import("scene.vls", v, nullptr, nullptr); }, false,
         {"FileName::existsAsFile() can be called only on absolute file names", "file \"scene.vls\" doesn't exist"}},
        {"missing file", [&](uint32_t& v) { return scene->import(missing.c_str(), v, nullptr, nullptr); }, false,
         {"file \"" + missing + "\" doesn't exist"}},
        {"scene file", [&](uint32_t& v) { return scene->import((folder / "scene.vls").c_str(), v, nullptr, nullptr); },
         true, {}},
        {"package file in capitals",
         [&](uint32_t& v) { return scene->import((folder / "scene.TARQ").c_str(), v, nullptr, nullptr); }, true, {}},
        {"package file without a project",
         [&](uint32_t& v) { return scene->import((folder / "empty.tarq").c_str(), v, nullptr, nullptr); }, false,
         {"package \"" + (folder / "empty.tarq").string() + "\" doesn't contain a project file"}},
        {"package bytes",
         [&](uint32_t& v) { return scene->import("p", v, package.data(), package.size(), nullptr, nullptr); }, true,
         {}},
        {"no bytes", [&](uint32_t& v) { return scene->import("p", v, package.data(), 0, nullptr, nullptr); }, false,
         {}},
        {"bytes without a project",
         [&](uint32_t& v) {
             // The bytes are local to the function, which is enough because the import has
             // returned before they go out of scope.
             const std::string bytes = rawPackageBytes({{"other.vls", text}});
             return scene->import("p", v, bytes.data(), bytes.size(), nullptr, nullptr);
         },
         false, {"package data doesn't contain a project file"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Empties the scene left by the previous row, so a texture found afterwards can only come
        // from this row's import.
        scene->init(3040000);
        // An arbitrary start value: a successful import must overwrite it with 3040000, while the
        // failing rows compared below must still show 17.
        uint32_t version = 17;
        // Starts as the opposite of what the row expects, so the check fails if the import is
        // never run.
        bool result = !row.succeeds;
        const Lines lines = linesOf(false, [&] { result = row.import(version); });
        EXPECT_EQ(result, row.succeeds);
        if (row.succeeds) {
            EXPECT_EQ(version, 3040000u);
            // The streamed part is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
            ASSERT_NE(scene->findFirstNode(NT_TEX_FLOAT), nullptr);
            EXPECT_EQ(scene->findFirstNode(NT_TEX_FLOAT)->getFloat(A_VALUE), 0.25f);
        } else if (row.what != "bytes without a project") {
            EXPECT_EQ(lines, row.lines);
            EXPECT_EQ(version, 17u);
        } else {
            // For this row only the last line is fixed; lines logged before it are allowed, and
            // the version is not compared.
            EXPECT_EQ(lines.back(), row.lines.back());
        }
    }

    // Malformed XML: the reader's message, which begins with "XML error: ".
    uint32_t version = 0;
    // The length 5 covers exactly the characters of "<VLS2", so the reader meets the end of the
    // text inside the opening tag.
    const Lines malformed = linesOf(false, [&] { scene->import("<VLS2", 5, "x.vls", version, nullptr, nullptr); });
    ASSERT_EQ(malformed.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // line begins with this text.
    EXPECT_EQ(malformed[0].rfind("failed to read .vls: \"XML error: ", 0), 0u) << malformed[0];
    // Bytes that are no package; the callback road the same way.
    const Lines noPackage = linesOf(false, [&] { scene->import("p", version, "garbage", 7, nullptr, nullptr); });
    ASSERT_FALSE(noPackage.empty());
    EXPECT_EQ(noPackage.back(), "invalid package data");
    // A null callback is refused without a log line, just like the row with a size of 0.
    EXPECT_TRUE(linesOf(false, [&] { EXPECT_FALSE(scene->import("p", version, nullptr, nullptr, nullptr, nullptr)); })
                    .empty());
    const std::string fakePath = (folder / "fake.tarq").string();
    const Lines fake = linesOf(false, [&] { scene->import(fakePath.c_str(), version, nullptr, nullptr); });
    ASSERT_FALSE(fake.empty());
    EXPECT_EQ(fake.back(), "invalid package file \"" + fakePath + "\"");
    // Failed imports leave no private folder behind.
    EXPECT_EQ(importFolders().size(), 1u);  // the one successful package import
}

// A read that fails after it made items leaves the target's items, ids, values, version and time.
TEST_F(RootGraphImportTest, AFailedReadKeepsTheScene) {
    // Collected in creation order, which is also the order in which items() is expected to list
    // them further down.
    std::vector<uint32_t> ids;
    for (float value : {1.0f, 2.0f, 3.0f}) {
        ApiNode* texture = ApiNode::create(NT_TEX_FLOAT, *scene, false);
        texture->set(A_VALUE, value, true);
        ids.push_back(modelItem(texture)->id());
    }
    scene->updateTime(2.5f, false);
    // The handle is taken before the failing import and used after it, so the last check shows
    // that the item itself survived and was not replaced by an equal one.
    ApiItem* kept = apiHandle(modelRootGraph(scene)->items().begin()->first);

    // Three nodes, the last with a malformed id: the reader ends with status 3 after two good ones.
    ApiRootNodeGraph* source = ApiRootNodeGraph::create(3040000);
    for (int i = 0; i < 3; ++i) ApiNode::create(NT_TEX_FLOAT, *source, false);
    std::string text = source->exportToString(nullptr, false);
    source->destroy();
    size_t third = 0;
    // Each search starts one character after the previous hit, so three rounds end on the third
    // node's tag. Starting at 1 misses nothing, since the text opens with the XML header.
    for (int i = 0; i < 3; ++i) third = text.find("<node ", third + 1);
    ASSERT_NE(third, std::string::npos);
    const size_t id = text.find("id='", third);
    // Replaces the attribute up to and including its closing quote; id + 4 skips the four
    // characters id='. With id='12' at position 100 the closing quote is at 106, so 106 - 100 + 1
    // = 7 characters are replaced.
    text.replace(id, text.find('\'', id + 4) - id + 1, "id='bad'");

    uint32_t version = 0;
    const Lines lines = linesOf(false, [&] {
        EXPECT_FALSE(scene->import(text.c_str(), text.size(), nullptr, version, nullptr, nullptr));
    });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "failed to read .vls: \"XML error (missing attribute)\"");

    const RootNodeGraph& root = *modelRootGraph(scene);
    ASSERT_EQ(root.items().size(), 3u);
    std::vector<uint32_t> now;
    float expected = 1;
    for (const auto& entry : root.items()) {
        now.push_back(entry.first->id());
        // The expected value counts 1, 2, 3 along with the items, so a changed order fails as well
        // as a changed value.
        EXPECT_EQ(entry.first->attributes().attribute(A_VALUE).getFloat(), expected++);
    }
    EXPECT_EQ(now, ids);
    EXPECT_EQ(root.attributes().time(), 2.5f);
    EXPECT_EQ(scene->version(), 3040000u);
    EXPECT_EQ(kept->getFloat(A_VALUE), 1.0f);  // handles to the items stay valid
}

// A scene's relative file name resolves in the package's private folder, never in the working folder.
TEST_F(RootGraphImportTest, PackagesFromMemoryResolveInTheirPrivateFolder) {
    const std::string mesh = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ApiRootNodeGraph* source = ApiRootNodeGraph::create(3040000);
    ApiNode* node = ApiNode::create(NT_GEO_MESH, *source, false);
    node->set(A_FILENAME, "mesh.obj", false);
    const std::string text = source->exportToString(nullptr, false);
    source->destroy();
    // A precondition of the test: if the export did not keep the relative name, the import would
    // have nothing to resolve.
    ASSERT_NE(text.find("mesh.obj"), std::string::npos) << text;

    const std::string bytes = packageBytes(folder / "mesh.tarq", {{"project.vls", text}, {"mesh.obj", mesh}});
    const fs::path working = fs::current_path();
    testsupport::TempDir elsewhere;
    // A decoy with the same name but other bytes: an import that resolved against the working
    // folder would find this file, and the comparison with the mesh would fail.
    testsupport::writeFileBytes(elsewhere / "mesh.obj", "not the mesh");
    fs::current_path(elsewhere.path());
    uint32_t version = 0;
    // Feeds the package to the import in blocks of at most 100 bytes and returns 0 at the end. A
    // package of 250 bytes arrives as 100, 100, 50 and then 0.
    struct Reader {
        const std::string* bytes;
        size_t offset = 0;
        static uint64_t next(void* self, const void** data) {
            auto& reader = *static_cast<Reader*>(self);
            const size_t block = std::min<size_t>(100, reader.bytes->size() - reader.offset);
            *data = reader.bytes->data() + reader.offset;
            reader.offset += block;
            return block;
        }
    } reader{&bytes};
    const bool fromMemory = scene->import("mesh.tarq", version, bytes.data(), bytes.size(), nullptr, nullptr);
    // Read and copied now, because the second import replaces the node that holds this name.
    const std::string memoryFile = fromMemory ? scene->findFirstNode(NT_GEO_MESH)->getString(A_FILENAME) : "";
    const bool fromCallback = scene->import("mesh.tarq", version, &Reader::next, &reader, nullptr, nullptr);
    // The working folder belongs to the whole process, so it is restored before the first ASSERT
    // that could leave the test, and before the temporary folder is removed.
    fs::current_path(working);
    ASSERT_TRUE(fromMemory);
    ASSERT_TRUE(fromCallback);
    const std::string callbackFile = scene->findFirstNode(NT_GEO_MESH)->getString(A_FILENAME);

    const std::vector<fs::path> folders = importFolders();
    // The folder of the first import is still there although the second import has replaced the
    // scene.
    ASSERT_EQ(folders.size(), 2u);
    for (const std::string& file : {memoryFile, callbackFile}) {
        const fs::path path(file);
        EXPECT_EQ(path.filename(), "mesh.obj");
        // The expected path is imports, then one private folder, then mesh.obj, so two steps up
        // from the file must give the imports folder.
        EXPECT_EQ(path.parent_path().parent_path(), cache / "veltra" / "imports") << file;
        EXPECT_EQ(testsupport::readFileBytes(path), mesh);
    }
    // The same bytes under the same name still get a folder of their own on each import.
    EXPECT_NE(memoryFile, callbackFile);
    for (const fs::path& made : folders)
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;

    // An entry that would leave the folder is refused; the rest of the package is read.
    const std::string crafted = rawPackageBytes({{"project.vls", text}, {"mesh.obj", mesh}, {"../x.obj", "evil"}});
    testsupport::LogCapture log;
    EXPECT_TRUE(scene->import("crafted", version, crafted.data(), crafted.size(), nullptr, nullptr));
    EXPECT_TRUE(log.contains("refused package entry \"../x.obj\": its name leaves the target folder"));
    // From a private folder, "../x.obj" would land one level up, directly in imports, which is why
    // the file is looked for there.
    EXPECT_FALSE(fs::exists(cache / "veltra" / "imports" / "x.obj"));
}

}  // namespace
}  // namespace Veltra::nodeapitest
