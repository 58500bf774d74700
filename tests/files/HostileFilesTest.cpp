// Names in scenes and meshes that lead to no ordinary file: a device, a FIFO, a directory, a socket or an
// over-large file named as an image, a light profile, a mesh, a volume, a text or a scatter file, or as the
// material library of a mesh, and lines that never end. Each is refused with an error naming the file,
// before a byte of it is read, and memory stays bounded.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestHelpers.h"
#include "VolumeDoubles.h"
#include "files/ObjFileMesh.h"
#include "files/ObjLineReader.h"
#include "files/ScatterFileResource.h"
#include "foundation/FileData.h"
#include "foundation/RegularFile.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/services/FileLoaders.h"
#include "testsupport/LogCapture.h"
#include "testsupport/SpecialFiles.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

namespace {

namespace fs = std::filesystem;
using namespace Veltra;
using filetest::plainFile;
using testsupport::BoundSocket;
using testsupport::FilledFifo;
using testsupport::LogCapture;
using testsupport::makeSparseFile;
using testsupport::TempDir;
using testsupport::writeFileBytes;

bool loadsImage(const PackagedFileName& name) { return bool(loadImageFile(name, false, nullptr)); }
bool loadsLightProfile(const PackagedFileName& name) { return bool(loadImageFile(name, true, nullptr)); }
bool loadsMesh(const PackagedFileName& name) { return bool(loadGeometryFile(name, "", nullptr, false)); }
bool loadsVolume(const PackagedFileName& name) { return bool(loadVolumeFile(name, "", nullptr, false)); }
bool loadsText(const PackagedFileName& name) { return bool(loadTextFile(name, true)); }
bool loadsScatter(const PackagedFileName& name) {
    const AttributeSet settings(ScatterFileResource::settingsTable().infoSetForVersion(FileData::settingsVersion));
    return bool(loadScatterFile(name, settings, true));
}

struct ResourceKind {
    const char* label;
    const char* suffix;
    uint64_t limit;
    bool (*load)(const PackagedFileName&);
};

const ResourceKind kKinds[] = {
    {"image", ".png", FileLimits::kImage, loadsImage},
    {"light profile", ".ies", FileLimits::kText, loadsLightProfile},
    {"mesh", ".obj", FileLimits::kMesh, loadsMesh},
    {"volume", ".vdb", FileLimits::kVolume, loadsVolume},
    {"text", ".lua", FileLimits::kText, loadsText},
    {"scatter", ".txt", FileLimits::kText, loadsScatter},
};

TEST(HostileFilesTest, SpecialFilesAreRefusedAsEveryResourceBeforeAByteIsRead) {
    const filetest::ScopedVdbFactory volumes;
    TempDir dir;
    for (const ResourceKind& kind : kKinds) {
        const std::string suffix = kind.suffix;
        const fs::path zero = dir / ("zero" + suffix), fifo = dir / ("fifo" + suffix);
        const fs::path folder = dir / ("folder" + suffix), socket = dir / ("socket" + suffix);
        const fs::path large = dir / ("large" + suffix);
        fs::create_symlink("/dev/zero", zero);
        const FilledFifo filled(fifo);
        fs::create_directory(folder);
        const BoundSocket bound(socket);
        makeSparseFile(large, kind.limit + 1);
        const struct {
            fs::path path;
            std::string reason;
        } cases[] = {
            {zero, "it is a character device, not a regular file"},
            {fifo, "it is a FIFO, not a regular file"},
            {folder, "it is a directory, not a regular file"},
            {socket, "it is a socket, not a regular file"},
            {large, "the file is larger than "},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.label) + ": " + c.path.filename().string());
            LogCapture log;
            EXPECT_FALSE(kind.load(plainFile(c.path)));
            EXPECT_TRUE(log.contains("cannot read \"" + c.path.string() + "\": " + c.reason));
            // The load error names the file too.
            EXPECT_TRUE(log.contains("Could not load '" + c.path.string()));
        }
        EXPECT_EQ(filled.remainingBytes(), "abc") << kind.label;
    }
}

TEST(HostileFilesTest, MaterialLibrariesThatAreNoRegularFilesAreRefusedAndTheMeshStillLoads) {
    TempDir dir;
    fs::create_directory(dir / "folder.mtl");
    writeFileBytes(dir / "folder.obj", "mtllib folder.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // Found beside the mesh as a directory: refused there, not looked for elsewhere.
    const fs::path devZeroObj = testsupport::testDataPath("fuzz/obj_mtllib_dev_zero.obj");
    const struct {
        fs::path obj;
        std::string error;
        std::string library;
        std::string reason;
    } cases[] = {
        {devZeroObj, "cannot read \"/dev/zero\": it is a character device, not a regular file", "/dev/zero",
         "it is a character device, not a regular file"},
        {dir / "folder.obj", "cannot read \"" + (dir / "folder.mtl").string() + "\": it is a directory",
         (dir / "folder.mtl").string(), "it is a directory, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.obj.string());
        LogCapture log;
        FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(plainFile(c.obj), ""));
        mesh->load(nullptr, nullptr);
        EXPECT_TRUE(log.contains(c.error));
        // Refused, not missing: it exists; the refusal is what the mesh reports, with its reason.
        EXPECT_TRUE(mesh->missingFiles().empty());
        const auto refused = mesh->refusedFiles();
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].first, c.library);
        EXPECT_EQ(refused[0].second, c.reason);
        EXPECT_TRUE(mesh->isValid());
        const auto names = mesh->settings()->attribute(A_MATERIAL_NAMES).getStringArray();
        ASSERT_TRUE(names);
        EXPECT_EQ(names->size(), 1u);  // the default material only
    }
}

TEST(HostileFilesTest, TheLineReaderRefusesOnlyLinesPastItsLimit) {
    const struct {
        std::string text;
        std::vector<std::string> lines;  // the lines read before the reader stopped
        bool tooLong;
    } cases[] = {
        {"12345678\nabc\n", {"12345678", "abc"}, false},
        {"123456789\nabc\n", {}, true},
        {"ab\n123456789", {"ab"}, true},
        // Continued lines count with their line ends.
        {"123\\\n45\nx\n", {"123 \n45", "x"}, false},
        {"12345\\\n6789\nx\n", {}, true},
        {"1234567\r\nx", {"1234567", "x"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream stream(c.text);
        ObjLineReader reader;
        reader.setMaxLineBytes(8);
        reader.open(stream);
        std::vector<std::string> lines;
        std::string line;
        uint32_t counter = 0;
        while (reader.hasInput() && reader.readLine(line, counter)) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader.lineTooLong(), c.tooLong);
        EXPECT_FALSE(reader.hasInput());
    }
}

// Growth of the peak resident memory of this process, in bytes.
long peakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// Each case runs in a fresh process of its own (the death-test child is started anew), so that the memory
// other tests and the other cases used neither hides nor inflates what its loads take.
std::string longObjLine(const fs::path& dir, LogCapture& log) {
    // A face line of 100 MiB that never ends.
    const fs::path obj = dir / "long.obj";
    makeSparseFile(obj, uint64_t(100) << 20, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 ");
    FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(plainFile(obj), ""));
    mesh->load(nullptr, nullptr);
    if (mesh->isValid()) return "the 100 MiB line loaded";
    if (!log.contains("error reading " + obj.string() + ": line 4: Line longer than 64 MiB")) return "no line error";
    return "";
}

std::string longMtlLine(const fs::path& dir, LogCapture& log) {
    const fs::path mtl = dir / "long.mtl";
    makeSparseFile(mtl, (uint64_t(64) << 20) + 100, "newmtl a\nKd 1 0 0\nmap_Kd ");
    writeFileBytes(dir / "lib.obj", "mtllib long.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
    FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(plainFile(dir / "lib.obj"), ""));
    mesh->load(nullptr, nullptr);
    if (!mesh->isValid()) return "the mesh with the long library line did not load";
    if (!log.contains("cannot read material file \"" + mtl.string() + "\": a line is longer than 64 MiB"))
        return "no library line error";
    return "";
}

std::string specialFilesAsEveryKind(const fs::path& dir, LogCapture&) {
    const filetest::ScopedVdbFactory volumes;
    std::string failures;
    for (const ResourceKind& kind : kKinds) {
        const std::string suffix = kind.suffix;
        fs::create_symlink("/dev/zero", dir / ("zero" + suffix));
        ::mkfifo((dir / ("fifo" + suffix)).c_str(), 0644);
        fs::create_directory(dir / ("folder" + suffix));
        for (const char* special : {"zero", "fifo", "folder"}) {
            if (kind.load(plainFile(dir / (special + suffix))))
                failures += std::string(special) + " loaded as " + kind.label + "; ";
        }
    }
    return failures;
}

using MeasuredCase = std::string (*)(const fs::path& dir, LogCapture& log);

// The race checker keeps several shadow bytes for every byte the program touches, and they count in the
// process's peak memory.
#if defined(__SANITIZE_THREAD__)
constexpr long kPeakGrowthLimit = 500000000L;
#else
constexpr long kPeakGrowthLimit = 100000000L;
#endif

void runMeasuredAndExit(MeasuredCase body) {
    std::string failure;
    {
        TempDir dir;
        LogCapture log;
        const long before = peakBytes();
        failure = body(dir.path(), log);
        const long growth = peakBytes() - before;
        if (growth >= kPeakGrowthLimit) failure += " peak memory grew by " + std::to_string(growth) + " bytes";
    }
    std::fprintf(stderr, "%s", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

TEST(HostileFilesTest, LongLinesAndSpecialFilesAreRefusedWithinBoundedMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const MeasuredCase body : {longObjLine, longMtlLine, specialFilesAsEveryKind}) {
        EXPECT_EXIT(runMeasuredAndExit(body), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
